// SPDX-License-Identifier: BSL-1.0
// What makes a type an error, and which type it is: messages, alignment,
// sameness tests and `operator&` as users write them, and type identity
// across units, namespaces and declared names.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "build_checks/shared_libraries/catalog.hpp"
#include "error_chain/any_error.hpp"
#include "error_chain/detail/type_identity.hpp"
#include "error_chain/find_in_chain.hpp"
#include "error_chain/format.hpp"
#include "error_chain/gtest.hpp"
#include "error_chain/join.hpp"
#include "error_chain/wrap.hpp"
#include "field_errors.hpp"
#include "identity/clash.hpp"
#include "samples.hpp"

namespace {

using error_chain::AnyError;
using error_chain::find_in_chain;
using error_chain::first_in_chain;
using error_chain::wrap;
using field_errors::CustomError;
using testing_samples::NotFound;

// A message returned as a C string is read where it stands; a null one reads
// as a format writes it, never as a crash.
struct CStringMessage {
  const char* text;
  [[nodiscard]] const char* Error() const noexcept { return text; }
};

TEST(UserTypes, AMessageReturnedAsACStringIsReadAndANullOneWritesNull) {
  EXPECT_EQ(AnyError(CStringMessage{"plain"}).Error(), "plain");
  EXPECT_EQ(wrap("[%w]", CStringMessage{nullptr}).Error(), "[(null)]");
}

struct alignas(64) Aligned {
  std::uint8_t code = 0;
  [[nodiscard]] std::string Error() const { return "aligned " + std::to_string(code); }
};

bool at_its_alignment(const void* address) {
  return reinterpret_cast<std::uintptr_t>(address) % 64 == 0;  // NOLINT(*-reinterpret-cast)
}

// Checks that `error` holds an `Aligned` with `code`, found in place and by
// copy, in place at its alignment.
void check_aligned(const AnyError& error, int code) {
  const auto* found = first_in_chain<Aligned>(error);
  ASSERT_NE(found, nullptr);
  EXPECT_TRUE(at_its_alignment(found));
  EXPECT_EQ(found->code, code);
  Aligned copy;
  EXPECT_TRUE(find_in_chain(error, copy));
  EXPECT_EQ(copy.code, code);
}

TEST(OverAligned, ErrorsAreHeldWrappedAndFoundAtTheirAlignment) {
  const AnyError held = Aligned{1};
  const AnyError wrapped = wrap("ctx %s: %w", std::string(40, 'c'), Aligned{2});
  const AnyError shared = wrap("up %w", wrapped);
  check_aligned(held, 1);
  check_aligned(wrapped, 2);
  check_aligned(shared, 2);
  EXPECT_EQ(shared.Error(), "up ctx " + std::string(40, 'c') + ": aligned 2");
}

// Its sameness test takes any error, and so is asked about every one.
struct SameByField {
  std::string field;
  [[nodiscard]] std::string Error() const { return field; }
  template <class Other>
  [[nodiscard]] bool Is(const Other& other) const {
    return other.Error() == field;
  }
};

TEST(UserSameness, ATemplateSamenessTestIsAsked) {
  const AnyError chain = wrap("top %w", SameByField{"x"});
  EXPECT_FALSE(error_chain::is_in_chain(chain, CustomError{"ignored"}));
  EXPECT_TRUE(error_chain::is_in_chain(chain, SameByField{"x"}));
}

// A handle whose unary `operator&` answers for what it stands for, as the
// smart handles of some C and COM APIs do, rather than with its own address.
struct Handle {
  int id = 0;
  [[nodiscard]] std::string Error() const { return "handle " + std::to_string(id); }
  // NOLINTNEXTLINE(google-runtime-operator): the point of it
  const Handle* operator&() const { return nullptr; }
};

// Checks that `chain` holds the `Handle` that `alone` is, found in place, by
// copy and by the matchers.
void check_handle_found(const AnyError& chain, const AnyError& alone) {
  Handle copy;
  EXPECT_TRUE(find_in_chain(chain, copy));
  EXPECT_EQ(copy.id, 7);
  EXPECT_THAT(chain, error_chain::HasErrorOfType<Handle>(testing::Field(&Handle::id, 7)));
  const auto* found = first_in_chain<Handle>(chain);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->id, 7);
  // Every chain shares the one error, so it is found at the one address.
  EXPECT_EQ(found, first_in_chain<Handle>(alone));
}

TEST(UserAddresses, AnErrorThatOverloadsAddressOfIsFoundAtItsOwnAddress) {
  const AnyError alone = Handle{7};
  check_handle_found(alone, alone);
  check_handle_found(wrap("closing: %w", alone), alone);
  check_handle_found(error_chain::join(NotFound{"a.txt"}, wrap("again: %w", alone)), alone);
}

// A writer whose unary `operator&` answers with another writer, which
// writes elsewhere.
struct HandleWriter {
  std::string* out;
  void operator()(std::string_view piece) const { out->append(piece); }
  static std::string& written_elsewhere() {
    static std::string written;
    return written;
  }
  // NOLINTNEXTLINE(google-runtime-operator): the point of it
  HandleWriter* operator&() {
    static HandleWriter other{std::addressof(written_elsewhere())};
    return std::addressof(other);
  }
};

TEST(UserAddresses, AWriterThatOverloadsAddressOfIsTheOneWrittenTo) {
  std::string out;
  HandleWriter writer{&out};
  error_chain::for_each_piece(writer, "line %d: %s", 3, "bad");
  EXPECT_EQ(out, "line 3: bad");
  EXPECT_EQ(HandleWriter::written_elsewhere(), "");
}

TEST(TypeIdentity, TypesOfOneNameInTwoUnnamedNamespacesAreNeverConfused) {
  const AnyError first = identity_units::make_clash_in_first_unit();
  const AnyError second = identity_units::make_clash_in_second_unit();
  EXPECT_TRUE(identity_units::finds_clash_of_first_unit(first));
  EXPECT_TRUE(identity_units::finds_clash_of_second_unit(second));
  EXPECT_FALSE(identity_units::finds_clash_of_first_unit(second));
  EXPECT_FALSE(identity_units::finds_clash_of_second_unit(first));
  EXPECT_EQ(first_in_chain<Clash>(first), nullptr);
}

TEST(TypeIdentity, EveryTypeIsRecognisedAcrossTranslationUnits) {
  const std::vector<AnyError> made = identity_units::make_shared_kinds_in_second_unit();
  ASSERT_EQ(made.size(), 4U);
  EXPECT_NE(first_in_chain<catalog::Plain>(made[0]), nullptr);
  EXPECT_NE(first_in_chain<catalog::Box<int>>(made[1]), nullptr);
  EXPECT_EQ(first_in_chain<catalog::Box<unsigned>>(made[1]), nullptr);
  EXPECT_NE(first_in_chain<catalog::Declared>(made[2]), nullptr);
  EXPECT_NE(first_in_chain<identity_units::InlineLocal>(made[3]), nullptr);
}

// Each makes an error of its own nested class into `out`, when given one, or
// else answers whether `error` holds one. clang++ spells both classes alike,
// without their functions.
bool nested_first(AnyError* out, const AnyError& error) {
  struct Outer {
    struct Inner {
      std::string text;
      [[nodiscard]] std::string Error() const { return text; }
    };
  };
  if (out != nullptr) {
    *out = error_chain::wrap("x: %w", Outer::Inner{"x"});
  }
  return first_in_chain<Outer::Inner>(error) != nullptr;
}

bool nested_second(AnyError* out, const AnyError& error) {
  struct Outer {
    struct Inner {
      std::int64_t numbers[4];  // NOLINT(*-avoid-c-arrays)
      [[nodiscard]] std::string Error() const { return std::to_string(numbers[1]); }
    };
  };
  if (out != nullptr) {
    *out = error_chain::wrap("x: %w", Outer::Inner{{0x4141414141414141, 64, 0, 0}});
  }
  return first_in_chain<Outer::Inner>(error) != nullptr;
}

template <int Which>
AnyError make_local_error() {
  struct Local {
    int value = Which;
    [[nodiscard]] std::string Error() const { return "local"; }
  };
  return Local{};
}

template <int Which>
bool finds_own_local(const AnyError& error) {
  struct Local {
    int value = Which;
    [[nodiscard]] std::string Error() const { return "local"; }
  };
  return first_in_chain<Local>(error) != nullptr;
}

inline namespace v1 {
struct Corrupt {
  std::int64_t offset = 0;
  [[nodiscard]] std::string Error() const { return "corrupt at " + std::to_string(offset); }
};
}  // namespace v1
namespace v2 {
struct Corrupt {
  double ratio = 0;
  [[nodiscard]] std::string Error() const { return "corrupt by " + std::to_string(ratio); }
};
}  // namespace v2

template <class Number>
struct Holder {
  Number number{};
  [[nodiscard]] std::string Error() const { return "holder"; }
};

TEST(TypeIdentity, TypesSpelledAlikeAreNeverConfused) {
  AnyError second;
  EXPECT_FALSE(nested_second(&second, AnyError()));
  EXPECT_FALSE(nested_first(nullptr, second));
  EXPECT_TRUE(nested_second(nullptr, second));
  AnyError first;
  EXPECT_FALSE(nested_first(&first, AnyError()));
  EXPECT_FALSE(nested_second(nullptr, first));
  EXPECT_TRUE(nested_first(nullptr, first));

  // Each function's `Local` is a type of its own.
  EXPECT_FALSE(finds_own_local<1>(make_local_error<1>()));
  EXPECT_FALSE(finds_own_local<2>(make_local_error<1>()));

  const AnyError corrupt = v1::Corrupt{7};
  EXPECT_EQ(first_in_chain<v2::Corrupt>(corrupt), nullptr);
  EXPECT_NE(first_in_chain<Corrupt>(corrupt), nullptr);

  const AnyError holder = Holder<std::string>{};
  EXPECT_EQ(first_in_chain<Holder<std::string_view>>(holder), nullptr);
  EXPECT_NE(first_in_chain<Holder<std::string>>(holder), nullptr);
  const AnyError unsigned_holder = Holder<unsigned>{};
  EXPECT_EQ(first_in_chain<Holder<int>>(unsigned_holder), nullptr);
}

TEST(TypeIdentity, DeclaredNamesMatchOnlyWithTheSameSizeAndAlignment) {
  const AnyError small = catalog::SmallNamed{3};
  EXPECT_EQ(first_in_chain<catalog::LargeNamed>(small), nullptr);
  ASSERT_NE(first_in_chain<catalog::SmallNamed>(small), nullptr);
  EXPECT_EQ(first_in_chain<catalog::SmallNamed>(small)->number, 3);
  const AnyError record = error_chain::wrap("%w", legacy::Record{"id"});
  ASSERT_NE(first_in_chain<legacy::Record>(record), nullptr);
  EXPECT_EQ(first_in_chain<legacy::Record>(record)->field, "id");
}

struct NameCase {
  std::string_view name;
  bool valid;
};

TEST(TypeIdentity, ADeclaredNameIsNotEmptyAndHoldsNoSpacesOrControls) {
  const NameCase cases[] = {// NOLINT(*-avoid-c-arrays)
                            {"sync_tool.FileError", true},
                            {"a", true},
                            {"ns::Type<1>", true},
                            {"", false},
                            {"two words", false},
                            {"tab\there", false},
                            {"line\n", false},
                            {"del\x7f", false}};
  for (const NameCase& c : cases) {
    EXPECT_EQ(error_chain::detail::is_valid_error_name(c.name), c.valid) << c.name;
  }
}

}  // namespace
