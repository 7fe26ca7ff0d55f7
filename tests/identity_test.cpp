// SPDX-License-Identifier: BSL-1.0
// Type identity inside one program: distinct types whose names are spelled
// alike are never confused, every type is recognised across translation
// units, and declared names match only with the same size and alignment.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "build_checks/shared_libraries/catalog.hpp"
#include "error_chain/any_error.hpp"
#include "error_chain/detail/type_identity.hpp"
#include "error_chain/find_in_chain.hpp"
#include "error_chain/wrap.hpp"
#include "identity/clash.hpp"

namespace {

using error_chain::AnyError;
using error_chain::first_in_chain;

// Each unit's finder is run on both units' errors: the two matches show that the lookup works at
// all, and the two misses that equal spelling, with an equal value of 1, is not enough to match.
TEST(TypeIdentity, TypesOfOneNameInTwoUnnamedNamespacesAreNeverConfused) {
  const AnyError first = identity_units::make_clash_in_first_unit();
  const AnyError second = identity_units::make_clash_in_second_unit();
  EXPECT_TRUE(identity_units::finds_clash_of_first_unit(first));
  EXPECT_TRUE(identity_units::finds_clash_of_second_unit(second));
  EXPECT_FALSE(identity_units::finds_clash_of_first_unit(second));
  EXPECT_FALSE(identity_units::finds_clash_of_second_unit(first));
  // `Clash` named in this unit is a third type, so an error made in the first unit holds none of
  // it.
  EXPECT_EQ(first_in_chain<Clash>(first), nullptr);
}

TEST(TypeIdentity, EveryTypeIsRecognisedAcrossTranslationUnits) {
  const std::vector<AnyError> made = identity_units::make_shared_kinds_in_second_unit();
  // Stops the test here on a wrong count, since the lines below index up to `made[3]`.
  ASSERT_EQ(made.size(), 4U);
  EXPECT_NE(first_in_chain<catalog::Plain>(made[0]), nullptr);
  EXPECT_NE(first_in_chain<catalog::Box<int>>(made[1]), nullptr);
  // `int` and `unsigned` have the same size and alignment, so only the template argument can tell
  // these two boxes apart.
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
  // Making and searching are separate: the search below reads `error`, never `*out`. A call that
  // makes an error while passing an empty `error` therefore returns false.
  if (out != nullptr) {
    *out = error_chain::wrap("x: %w", Outer::Inner{"x"});
  }
  return first_in_chain<Outer::Inner>(error) != nullptr;
}

bool nested_second(AnyError* out, const AnyError& error) {
  struct Outer {
    struct Inner {
      // Integers where the other `Inner` has a string: were the two types confused, the bits of
      // these numbers would be read as a `std::string`.
      std::int64_t numbers[4];  // NOLINT(*-avoid-c-arrays)
      [[nodiscard]] std::string Error() const { return std::to_string(numbers[1]); }
    };
  };
  if (out != nullptr) {
    *out = error_chain::wrap("x: %w", Outer::Inner{{0x4141414141414141, 64, 0, 0}});
  }
  return first_in_chain<Outer::Inner>(error) != nullptr;
}

// A local class belongs to its function, and each `Which` instantiates another function, so
// `Local` is a new type for each number.
template <int Which>
AnyError make_local_error() {
  struct Local {
    int value = Which;
    [[nodiscard]] std::string Error() const { return "local"; }
  };
  return Local{};
}

// Repeats the members and the name of the `Local` in `make_local_error`, yet declares another
// type, so even an equal `Which` must find nothing.
template <int Which>
bool finds_own_local(const AnyError& error) {
  struct Local {
    int value = Which;
    [[nodiscard]] std::string Error() const { return "local"; }
  };
  return first_in_chain<Local>(error) != nullptr;
}

// Being inline, this namespace lets plain `Corrupt` mean `v1::Corrupt`, while the other one has to
// be written `v2::Corrupt`.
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

// `Error()` leaves `number` out of its text, so the template works for strings and views as well
// as for numbers.
template <class Number>
struct Holder {
  Number number{};
  [[nodiscard]] std::string Error() const { return "holder"; }
};

TEST(TypeIdentity, TypesSpelledAlikeAreNeverConfused) {
  AnyError second;
  // False because the empty second argument is what gets searched; the call is made for its effect
  // of filling `second`.
  EXPECT_FALSE(nested_second(&second, AnyError()));
  EXPECT_FALSE(nested_first(nullptr, second));
  EXPECT_TRUE(nested_second(nullptr, second));
  AnyError first;
  EXPECT_FALSE(nested_first(&first, AnyError()));
  EXPECT_FALSE(nested_second(nullptr, first));
  EXPECT_TRUE(nested_first(nullptr, first));

  // Each function's `Local` is a type of its own.
  EXPECT_FALSE(finds_own_local<1>(make_local_error<1>()));
  // Differs from the maker in both the function and the number.
  EXPECT_FALSE(finds_own_local<2>(make_local_error<1>()));

  const AnyError corrupt = v1::Corrupt{7};
  EXPECT_EQ(first_in_chain<v2::Corrupt>(corrupt), nullptr);
  // The unqualified name reaches the same type through the inline namespace, so this must match
  // where `v2::Corrupt` did not.
  EXPECT_NE(first_in_chain<Corrupt>(corrupt), nullptr);

  const AnyError holder = Holder<std::string>{};
  EXPECT_EQ(first_in_chain<Holder<std::string_view>>(holder), nullptr);
  EXPECT_NE(first_in_chain<Holder<std::string>>(holder), nullptr);
  // Same size and alignment again, so a match by layout would wrongly find `Holder<int>`.
  const AnyError unsigned_holder = Holder<unsigned>{};
  EXPECT_EQ(first_in_chain<Holder<int>>(unsigned_holder), nullptr);
}

TEST(TypeIdentity, DeclaredNamesMatchOnlyWithTheSameSizeAndAlignment) {
  // Stored as one type and asked for as the other: a match would hand out a pointer that reads the
  // object as a type it is not.
  const AnyError small = catalog::SmallNamed{3};
  EXPECT_EQ(first_in_chain<catalog::LargeNamed>(small), nullptr);
  // Guards the dereference on the next line, which a null result would make undefined.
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

// The empty name needs a rule of its own, as it holds no bad character. A bad character counts at
// the end too, as in "line\n", and 0x7f is a control that lies above the space, so a check for
// characters up to the space alone would let it through.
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
