// Reads arbitrary bytes as field names and chain shapes, and checks what the
// records, the wrapping formatter and the search promise about them. Any
// broken promise aborts, which the fuzzer reports with the input that broke it.

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "error_chain/any_error.hpp"
#include "error_chain/find_in_chain.hpp"
#include "error_chain/wrap.hpp"
#include "field_errors.hpp"

namespace {

using error_chain::AnyError;
using field_errors::CustomError;
using field_errors::CustomError2;

void require(bool holds) {
  if (!holds) {
    std::abort();
  }
}

// A format with the text it must write before and after the operand, spelled
// out by hand rather than derived from the format.
struct WrapCase {
  error_chain::WrapFormat format;
  std::string_view before;
  std::string_view after;
};

constexpr std::array<WrapCase, 6> wrap_cases{{
    {"Test3 %w", "Test3 ", ""},
    {"Test4: %w", "Test4: ", ""},
    {"%w", "", ""},
    {"[%w]", "[", "]"},
    {"100%% sure: %w", "100% sure: ", ""},
    {"%w (%%s %%w %%%%)", "", " (%s %w %%)"},
}};

// An error of neither record type, to end some chains with.
struct OtherError {
  std::string text;
  [[nodiscard]] std::string Error() const { return text; }
};

enum class Bottom : std::uint8_t { custom, custom2, other };

std::string message_of(Bottom bottom, const std::string& name) {
  return bottom == Bottom::other ? name : "missing field: " + name;
}

AnyError make_bottom(Bottom bottom, const std::string& name) {
  switch (bottom) {
    case Bottom::custom:
      return CustomError{name};
    case Bottom::custom2:
      return CustomError2{name};
    case Bottom::other:
      break;
  }
  return OtherError{name};
}

void check_records(const std::string& first, const std::string& second) {
  const CustomError one{first};
  const CustomError2 two{second};
  require(one.Error() == "missing field: " + first);
  require(two.Error() == "missing field: " + second);
  const bool same = first == second;
  require(one.Is(two) == same && two.Is(one) == same);
  require(one.Is(CustomError{second}) == same && two.Is(CustomError2{first}) == same);
  require(one.Is(AnyError(two)) == same);
}

void check_chain(FuzzedDataProvider& input, const std::string& name) {
  const auto bottom = static_cast<Bottom>(input.ConsumeIntegralInRange<int>(0, 2));
  const int layers = input.ConsumeIntegralInRange<int>(0, 64);

  AnyError chain = make_bottom(bottom, name);
  const AnyError innermost = chain;
  std::string expected = message_of(bottom, name);
  for (int layer = 0; layer < layers; ++layer) {
    const WrapCase& wrap_case =
        wrap_cases.at(input.ConsumeIntegralInRange<std::size_t>(0, wrap_cases.size() - 1));
    // The first layer wraps the record itself, as a copy; the others share.
    chain = layer == 0 && bottom == Bottom::custom
                ? error_chain::wrap(wrap_case.format, CustomError{name})
            : layer == 0 && bottom == Bottom::custom2
                ? error_chain::wrap(wrap_case.format, CustomError2{name})
                : error_chain::wrap(wrap_case.format, chain);
    expected.insert(0, wrap_case.before).append(wrap_case.after);
    require(chain.Error() == expected);
  }

  AnyError last = chain;
  for (int layer = 0; layer < layers; ++layer) {
    last = last.cause();
  }
  require(last.Error() == message_of(bottom, name) && !last.cause());
  require(layers > 0 || last == innermost);

  const std::string untouched = "\x01untouched";
  CustomError custom{untouched};
  CustomError2 custom2{untouched};
  require(error_chain::find_in_chain(chain, custom) == (bottom == Bottom::custom));
  require(error_chain::find_in_chain(chain, custom2) == (bottom == Bottom::custom2));
  require(custom.fieldName == (bottom == Bottom::custom ? name : untouched));
  require(custom2.fieldName == (bottom == Bottom::custom2 ? name : untouched));

  AnyError general;
  require(error_chain::find_in_chain(chain, general) && general == chain);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string first = input.ConsumeRandomLengthString(256);
  const std::string second = input.ConsumeRandomLengthString(256);
  check_records(first, second);
  check_chain(input, first);
  return 0;
}
