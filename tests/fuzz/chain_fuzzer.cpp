// SPDX-License-Identifier: BSL-1.0
// Reads arbitrary bytes as field names, context operands and the shapes of
// chains and trees, and checks what the records, the wrapping formatter, joins
// and the search promise about them. Any
// broken promise aborts, which the fuzzer reports with the input that broke it.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "error_chain/any_error.hpp"
#include "error_chain/find_in_chain.hpp"
#include "error_chain/join.hpp"
#include "error_chain/render.hpp"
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

// The text each wrap case must write before and after its cause, spelled out
// by hand rather than derived from the format.
struct Sides {
  std::string before;
  std::string after;
};

constexpr int wrap_cases = 8;

// Wraps `cause` with wrap case `which`, using `context` and `number` where the
// case takes them, and says what the case must write around the cause.
template <class Cause>
AnyError wrap_case(int which, Cause&& cause, const std::string& context, int number, Sides& sides) {
  const std::string digits = std::to_string(number);
  switch (which) {
    case 0:
      sides = {"Test3 ", ""};
      return error_chain::wrap("Test3 %w", std::forward<Cause>(cause));
    case 1:
      sides = {"Test4: ", ""};
      return error_chain::wrap("Test4: %w", std::forward<Cause>(cause));
    case 2:
      sides = {"", ""};
      return error_chain::wrap("%w", std::forward<Cause>(cause));
    case 3:
      sides = {"[", "]"};
      return error_chain::wrap("[%w]", std::forward<Cause>(cause));
    case 4:
      sides = {"100% sure: ", ""};
      return error_chain::wrap("100%% sure: %w", std::forward<Cause>(cause));
    case 5:
      sides = {"", " (%s %w %%)"};
      return error_chain::wrap("%w (%%s %%w %%%%)", std::forward<Cause>(cause));
    case 6:
      sides = {"reading " + context + " (try " + digits + "): ", ""};
      return error_chain::wrap("reading %s (try %d): %w", context, number,
                               std::forward<Cause>(cause));
    default:
      sides = {digits + "<", ">" + context};
      return error_chain::wrap("%d<%w>%s", number, std::forward<Cause>(cause), context);
  }
}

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
  const std::string context = input.ConsumeRandomLengthString(64);
  const int number = input.ConsumeIntegral<int>();

  AnyError chain = make_bottom(bottom, name);
  const AnyError innermost = chain;
  std::string expected = message_of(bottom, name);
  for (int layer = 0; layer < layers; ++layer) {
    const int which = input.ConsumeIntegralInRange<int>(0, wrap_cases - 1);
    Sides sides;
    // The first layer wraps the record itself, as a copy; the others share.
    chain = layer == 0 && bottom == Bottom::custom
                ? wrap_case(which, CustomError{name}, context, number, sides)
            : layer == 0 && bottom == Bottom::custom2
                ? wrap_case(which, CustomError2{name}, context, number, sides)
                : wrap_case(which, chain, context, number, sides);
    expected.insert(0, sides.before).append(sides.after);
    require(chain.Error() == expected);
  }

  AnyError last = chain;
  for (int layer = 0; layer < layers; ++layer) {
    last = last.cause();
  }
  require(last.Error() == message_of(bottom, name) && !last.cause());
  require(layers > 0 || last == innermost);

  const std::string rendered = error_chain::render(chain);
  require(std::count(rendered.begin(), rendered.end(), '\n') >=
          static_cast<std::ptrdiff_t>(layers) + 1);

  const std::string untouched = "\x01untouched";
  CustomError custom{untouched};
  CustomError2 custom2{untouched};
  require(error_chain::find_in_chain(chain, custom) == (bottom == Bottom::custom));
  require(error_chain::find_in_chain(chain, custom2) == (bottom == Bottom::custom2));
  require(custom.fieldName == (bottom == Bottom::custom ? name : untouched));
  require(custom2.fieldName == (bottom == Bottom::custom2 ? name : untouched));
  require((error_chain::first_in_chain<OtherError>(chain) != nullptr) == (bottom == Bottom::other));

  AnyError general;
  require(error_chain::find_in_chain(chain, general) && general == chain);
}

// What a tree must show: its message, and its records in the order a search
// visits them, worked out from how the tree was put together rather than
// read from it.
struct TreeModel {
  AnyError error;
  std::string message;
  std::vector<std::pair<Bottom, std::string>> records;
};

// A join of up to eight errors of `pool`, and what it must read as.
TreeModel joined_model(FuzzedDataProvider& input, const std::vector<TreeModel>& pool) {
  TreeModel made;
  std::vector<AnyError> parts;
  const int width = input.ConsumeIntegralInRange<int>(0, 8);
  int held = 0;
  for (int part = 0; part < width; ++part) {
    const TreeModel& joined =
        pool.at(input.ConsumeIntegralInRange<std::size_t>(0, pool.size() - 1));
    parts.push_back(joined.error);
    if (joined.error) {
      made.message += held++ == 0 ? "" : "\n";
      made.message += joined.message;
      made.records.insert(made.records.end(), joined.records.begin(), joined.records.end());
    }
  }
  // Two or more open with a header that counts them.
  if (held > 1) {
    made.message = std::to_string(held) + " errors:\n" + made.message;
  }
  made.error = error_chain::join(parts);
  return made;
}

// Puts trees together from records, wraps with one and with two `%w`, and
// joins of up to eight earlier trees (empty ones among them), and checks
// each against its model.
void check_tree(FuzzedDataProvider& input, const std::string& name) {
  std::vector<TreeModel> pool;
  pool.push_back({AnyError(), "", {}});
  const int steps = input.ConsumeIntegralInRange<int>(1, 32);
  for (int step = 0; step < steps; ++step) {
    const auto pick = [&]() -> const TreeModel& {
      return pool.at(input.ConsumeIntegralInRange<std::size_t>(0, pool.size() - 1));
    };
    TreeModel made;
    switch (input.ConsumeIntegralInRange<int>(0, 3)) {
      case 0: {
        const auto bottom = static_cast<Bottom>(input.ConsumeIntegralInRange<int>(0, 2));
        const std::string own = name + std::to_string(step);
        made = {make_bottom(bottom, own), message_of(bottom, own), {{bottom, own}}};
        break;
      }
      case 1: {
        const TreeModel& cause = pick();
        made = cause;
        // Context around no error is no error.
        made.error = error_chain::wrap("<%w>", cause.error);
        made.message = cause.error ? "<" + cause.message + ">" : "";
        break;
      }
      case 2: {
        const TreeModel& first = pick();
        const TreeModel& second = pick();
        made.error = error_chain::wrap("%w and %w", first.error, second.error);
        made.message = first.error || second.error ? first.message + " and " + second.message : "";
        made.records = first.records;
        made.records.insert(made.records.end(), second.records.begin(), second.records.end());
        break;
      }
      default:
        made = joined_model(input, pool);
        break;
    }
    require(made.error.Error() == made.message);
    const auto first_of = [&made](Bottom bottom) {
      const auto found =
          std::find_if(made.records.begin(), made.records.end(),
                       [bottom](const auto& record) { return record.first == bottom; });
      return found == made.records.end() ? std::string("\x01none") : found->second;
    };
    CustomError custom{"\x01none"};
    CustomError2 custom2{"\x01none"};
    static_cast<void>(error_chain::find_in_chain(made.error, custom));
    static_cast<void>(error_chain::find_in_chain(made.error, custom2));
    require(custom.fieldName == first_of(Bottom::custom));
    require(custom2.fieldName == first_of(Bottom::custom2));
    const std::string rendered = error_chain::render(made.error);
    require(std::count(rendered.begin(), rendered.end(), '\n') >=
            static_cast<std::ptrdiff_t>(made.records.size()));
    pool.push_back(std::move(made));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string first = input.ConsumeRandomLengthString(256);
  const std::string second = input.ConsumeRandomLengthString(256);
  check_records(first, second);
  check_chain(input, first);
  check_tree(input, second);
  return 0;
}
