// SPDX-License-Identifier: BSL-1.0
// Results: values and errors in, propagation with context, the observers and
// combinators, and the checks that stop a wrong access instead of answering.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "error_chain/any_error.hpp"
#include "error_chain/find_in_chain.hpp"
#include "error_chain/gtest.hpp"
#include "error_chain/render.hpp"
#include "error_chain/result.hpp"
#include "error_chain/wrap.hpp"
#include "number_loading.hpp"

namespace {

using error_chain::AnyError;
using error_chain::first_in_chain;
using error_chain::HasErrorOfType;
using error_chain::HasMessage;
using error_chain::HasValue;
using error_chain::Result;
using testing_loads::BadNumber;
using testing_loads::load;
using testing_loads::parse_number;

// The third entry fails, so the message counts lines from 1 and puts the outermost context first.
TEST(Result, PropagatesThroughThreeLevelsWithContext) {
  const Result<int> loaded = load("a.conf", {"1", "2", "x3"});
  ASSERT_THAT(loaded, HasMessage("loading a.conf: line 3: bad number 'x3'"));
  EXPECT_THAT(loaded, HasErrorOfType<BadNumber>(testing::Field(&BadNumber::text, "x3")));
  const std::string rendered = error_chain::render(loaded.error());
  // A render gives each layer a line of its own, with %w left standing where the message would put
  // the cause. The leading newlines in the searches below make sure that the inner layers start
  // their lines.
  EXPECT_TRUE(rendered.starts_with("loading a.conf: %w at ")) << rendered;
  EXPECT_NE(rendered.find("\nline 3: %w at "), std::string::npos) << rendered;
  EXPECT_NE(rendered.find("\nbad number 'x3' at "), std::string::npos) << rendered;

  EXPECT_THAT(load("b.conf", {"1", "2", "3"}), HasValue(12));
}

Result<void> check_all(std::initializer_list<std::string_view> lines) {
  for (const std::string_view line : lines) {
    // The macro returns from check_all at the first line that fails; a number that parses is
    // dropped. For {"1", "?"} the error of "?" leaves as it is, without added context.
    ERROR_CHAIN_TRY(parse_number(line));
  }
  // Reached only when no line failed, so an empty list is a success too.
  return {};
}

TEST(Result, OfVoidIsSuccessOrAnError) {
  EXPECT_THAT(check_all({"1", "2"}), HasValue());
  EXPECT_THAT(check_all({"1", "?"}), HasMessage("bad number '?'"));
  EXPECT_THAT(Result<void>(), HasValue());
#ifndef ERROR_CHAIN_CHECKED
  // Without ERROR_CHAIN_CHECKED a Result<void> must fit in one pointer, so a member added to it
  // stops the build here.
  static_assert(sizeof(Result<void>) == sizeof(void*));
  static_assert(sizeof(Result<int>) <= 16);
#endif
}

TEST(Result, RecordsWhereAnErrorEntered) {
  // The + 1 names the line directly below, where the error becomes a Result. Keep the two lines
  // adjacent, or the expected number is wrong.
  const int line = __LINE__ + 1;
  const Result<int> failed = BadNumber{"x"};
  EXPECT_EQ(failed.error().location().line(), static_cast<unsigned>(line));
  const AnyError existing = BadNumber{"y"};
  // A Result made from an existing AnyError holds that same error, which is why the two compare
  // equal.
  const Result<int> shared = existing;
  EXPECT_EQ(shared.error(), existing);
}

// An error that cannot be copied.
struct ClosedHandle {
  // The unique_ptr makes the whole struct move-only. Error() dereferences it, so it must not be
  // null when the message is asked for.
  std::unique_ptr<int> handle;
  [[nodiscard]] std::string Error() const { return "closed " + std::to_string(*handle); }
};

Result<std::unique_ptr<int>> open_handle(bool works) {
  if (!works) {
    // Both returns convert a temporary into the Result: this one becomes its error, the one below
    // its value.
    return ClosedHandle{std::make_unique<int>(4)};
  }
  return std::make_unique<int>(9);
}

TEST(Result, HoldsMoveOnlyValuesAndErrors) {
  Result<std::unique_ptr<int>> opened = open_handle(true);
  ASSERT_TRUE(opened);
  // Dereferencing the moved Result gives an rvalue, which the unique_ptr needs: a plain *opened
  // would ask for a copy and not compile.
  const std::unique_ptr<int> taken = *std::move(opened);
  EXPECT_EQ(*taken, 9);
  Result<std::unique_ptr<int>> closed = open_handle(false);
  ASSERT_THAT(closed, HasMessage("closed 4"));
  // Moving the Result takes the error along, so the search finds the handle and its 4 through the
  // new holder.
  const Result<std::unique_ptr<int>> moved = std::move(closed);
  EXPECT_EQ(*first_in_chain<ClosedHandle>(moved.error())->handle, 4);
}

struct CombinatorCase {
  const char* what;
  Result<int> result;
  std::string expected;  // the value's digits, or the error's message
};

// Folds both states into one string so that a single table can hold them. The state is tested
// first because reading the wrong side aborts.
std::string outcome(const Result<int>& result) {
  return result ? std::to_string(*result) : result.error().Error();
}

TEST(Result, CombinatorsMeanWhatTheyMeanForExpected) {
  // These two are shared by many rows, so a combinator called on them must leave them unchanged;
  // value_or after the loop reads both again.
  const Result<int> five = 5;
  const Result<int> bad = BadNumber{"b"};
  auto twice = [](int value) { return value * 2; };
  // Fails on odd input: 8 gives 4, while 5 gives the error "odd 5". In the rvalue chain 6 is
  // halved to 3, then doubled back to 6.
  auto halve = [](int value) -> Result<int> {
    if (value % 2 != 0) {
      return BadNumber{"odd " + std::to_string(value)};
    }
    return value / 2;
  };
  auto recover = [](const AnyError& /*error*/) -> Result<int> { return 0; };
  auto rename = [](const AnyError& error) { return error_chain::wrap("renamed: %w", error); };
  // NOLINTNEXTLINE(*-avoid-c-arrays): a table of cases
  const CombinatorCase cases[] = {
      {"transform of a value", five.transform(twice), "10"},
      {"transform of an error", bad.transform(twice), "bad number 'b'"},
      {"and_then that succeeds", Result<int>(8).and_then(halve), "4"},
      {"and_then that fails", five.and_then(halve), "bad number 'odd 5'"},
      {"and_then of an error", bad.and_then(halve), "bad number 'b'"},
      {"or_else of an error", bad.or_else(recover), "0"},
      {"or_else of a value", five.or_else(recover), "5"},
      {"transform_error of an error", bad.transform_error(rename), "renamed: bad number 'b'"},
      {"transform_error of a value", five.transform_error(rename), "5"},
      {"wrap_error of an error", bad.wrap_error("at %s: %w", "x"), "at x: bad number 'b'"},
      {"wrap_error of a value", five.wrap_error("at %s: %w", "x"), "5"},
      {"rvalue chain", Result<int>(6).and_then(halve).transform(twice), "6"},
  };
  for (const CombinatorCase& c : cases) {
    EXPECT_EQ(outcome(c.result), c.expected) << c.what;
  }
  EXPECT_EQ(five.value_or(1), 5);
  EXPECT_EQ(bad.value_or(1), 1);
  // A function that returns nothing turns the Result<int> into a Result<void>, which keeps only
  // the success.
  const Result<void> done = five.transform([](int /*value*/) {});
  EXPECT_TRUE(done.has_value());
}

TEST(Result, ValueOnAnErrorThrowsItsChain) {
  const Result<int> bad = BadNumber{"t"};
  try {
    static_cast<void>(bad.value());
    // Without this line a value() that returned would skip the handler, and the test would pass
    // unnoticed.
    ADD_FAILURE() << "value() returned on an error";
  } catch (const error_chain::bad_result_access& access) {
    EXPECT_STREQ(access.what(), "bad number 't'");
    EXPECT_EQ(access.error(), bad.error());
  }
}

using ResultDeathTest = testing::Test;

// EXPECT_DEATH runs its statement in a child process and matches the pattern against what that
// writes to stderr, so the test goes on after each abort.
TEST_F(ResultDeathTest, WrongAccessesAbortShowingTheChain) {
  const Result<int> bad = BadNumber{"d"};
  ASSERT_FALSE(bad.has_value());
  EXPECT_DEATH(static_cast<void>(*bad), "bad number 'd' at .*result_test.cpp");
  const Result<int> good = 3;
  EXPECT_DEATH(static_cast<void>(good.error()),
               "error\\(\\) called on a value at .*result_test.cpp:[0-9]+\n");
  // An empty AnyError means no error, so a Result built from one would claim a failure it cannot
  // show; the constructor itself aborts.
  EXPECT_DEATH(static_cast<void>(Result<int>(AnyError())),
               "made from an empty AnyError at .*result_test.cpp:[0-9]+\n");
  Result<int> fine = 4;
  EXPECT_DEATH(static_cast<void>(std::move(fine).propagate()),
               "propagate\\(\\) called on a value at .*result_test.cpp:[0-9]+\n");
  // A failure that a function turns into no error would read as success.
  EXPECT_DEATH(
      static_cast<void>(Result<void>(BadNumber{"e"}).transform_error([](const AnyError& /*error*/) {
        return AnyError();
      })),
      "transform_error's function returned no error at .*result_test.cpp:[0-9]+\n");
}

}  // namespace
