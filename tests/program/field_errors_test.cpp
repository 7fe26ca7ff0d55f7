// SPDX-License-Identifier: BSL-1.0
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "error_chain/any_error.hpp"
#include "error_chain/wrap.hpp"
#include "field_errors.hpp"

namespace {

using namespace std::string_literals;
using error_chain::AnyError;
using field_errors::CustomError;
using field_errors::CustomError2;

TEST(FieldErrors, MessageCarriesTheFieldNameExactly) {
  // Any percent entry would come out changed if the name were used as a format string rather than
  // as an argument. The `s` suffix keeps the entry with the zero byte whole: built from a plain
  // literal, that string would stop at the zero and hold just "a".
  const std::vector<std::string> names = {
      "Test1", "", " padded ", "%s", "%w", "%%", "50%", "a\0b\n\xff"s, std::string(10000, 'x')};
  for (const std::string& name : names) {
    EXPECT_EQ(CustomError{name}.Error(), "missing field: " + name) << name;
    EXPECT_EQ(CustomError2{name}.Error(), "missing field: " + name) << name;
  }
}

TEST(FieldErrors, AreRegularValues) {
  CustomError original{"Test1"};
  CustomError copy = original;
  EXPECT_EQ(copy, original);
  // Writing to the copy must not reach the original, which a field sharing its text between copies
  // would break.
  copy.fieldName = "Other";
  EXPECT_NE(copy, original);
  EXPECT_EQ(original.fieldName, "Test1");
}

struct IsCase {
  const char* what;
  bool answer;
  bool expected;
};

TEST(FieldErrors, IsComparesMessagesOnly) {
  const CustomError test1{"Test1"};
  const CustomError2 twin{"Test1"};
  // Its message is "Test3 missing field: Test1", which ends with the whole message of `test1`. A
  // comparison by suffix or substring would wrongly match it.
  const AnyError test3 = error_chain::wrap("Test3 %w", test1);
  // Each `Is` call runs while this list is built, so the temporary errors need to live no longer
  // than the declaration; a row keeps the resulting bool and a string literal.
  const std::vector<IsCase> cases = {
      {"same type, same name", test1.Is(CustomError{"Test1"}), true},
      {"twin type, same name", test1.Is(twin), true},
      {"twin type, same name, other direction", twin.Is(test1), true},
      {"same type, other name", test1.Is(CustomError{"Test2"}), false},
      {"twin type, other name", CustomError2{"Test2"}.Is(test1), false},
      {"name differs only in case", test1.Is(CustomError{"test1"}), false},
      {"name is a prefix", test1.Is(CustomError{"Test"}), false},
      {"name extends it", test1.Is(CustomError{"Test12"}), false},
      {"both names empty", CustomError{}.Is(CustomError2{}), true},
      {"same message held by a general error", test1.Is(AnyError(twin)), true},
      {"wrapped message carries it after a prefix", test1.Is(test3), false},
      {"wrapped message with nothing around it", test1.Is(error_chain::wrap("%w", twin)), true},
      {"message carries it before a suffix", test1.Is(error_chain::wrap("%w.", test1)), false},
      {"no error at all", test1.Is(AnyError()), false},
  };
  // EXPECT rather than ASSERT lets the remaining rows run after one fails, and `what` names the
  // row.
  for (const IsCase& c : cases) {
    EXPECT_EQ(c.answer, c.expected) << c.what;
  }
}

}  // namespace
