// SPDX-License-Identifier: BSL-1.0
// The GoogleTest matchers: each one's pass and fail, and what a failure says.

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "error_chain/any_error.hpp"
#include "error_chain/gtest.hpp"
#include "error_chain/join.hpp"
#include "error_chain/render.hpp"
#include "error_chain/result.hpp"
#include "error_chain/wrap.hpp"

namespace {

using error_chain::AnyError;
using error_chain::HasError;
using error_chain::HasErrorOfType;
using error_chain::HasMessage;
using error_chain::HasSameErrorAs;
using error_chain::HasValue;
using error_chain::Result;
using testing::HasSubstr;
using testing::Not;

// Runs each matcher against errors and results, and compares what it explains and how it describes
// itself with expected text. Several tests share the wrapped error of sample(), and explained()
// turns one match into a single string that carries both outcome and explanation. The later tests
// make an assertion fail on purpose and look for a fragment in the failure text, which exercises
// the printers along with the matchers. Expected renders are computed from the same error object
// instead of being written out, since a render names source positions.
struct Missing {
  std::string field;
  [[nodiscard]] std::string Error() const { return "missing " + field; }
  friend bool operator==(const Missing&, const Missing&) = default;
};

struct Other {
  std::string text = "other";
  [[nodiscard]] std::string Error() const { return text; }
};

// Built on the first call and shared from then on, so the error a test matches and the one
// chain_text() renders are the same object.
const AnyError& sample() {
  static const AnyError error = error_chain::wrap("loading: %w", Missing{"port"});
  return error;
}

// What `matcher` explains about `value`, and whether it matched.
template <class Value, class Matcher>
std::string explained(const Matcher& matcher, const Value& value) {
  testing::StringMatchResultListener listener;
  const bool matched = testing::ExplainMatchResult(matcher, value, &listener);
  // The explanations begin with "which" or "whose", so the outcome reads as their lead-in:
  // HasValue(8) on 7 gives "failed, which holds the value 7".
  return (matched ? "matched, " : "failed, ") + listener.str();
}

std::string chain_text() { return "the error chain:\n" + error_chain::render(sample()); }

TEST(Matchers, HasValue) {
  const Result<int> seven = 7;
  const Result<int> failed = sample();
  EXPECT_THAT(seven, HasValue());
  EXPECT_THAT(seven, HasValue(7));
  EXPECT_THAT(seven, HasValue(testing::Gt(6)));
  EXPECT_THAT(Result<void>(), HasValue());
  EXPECT_EQ(explained(HasValue(8), seven), "failed, which holds the value 7");
  EXPECT_EQ(explained(HasValue(), failed), "failed, which holds an error");
  EXPECT_EQ(explained(HasValue(), Result<void>(sample())), "failed, which holds an error");
  EXPECT_EQ(testing::DescribeMatcher<const Result<int>&>(HasValue(7)),
            "holds a value that is equal to 7");
  // Passing true asks for the negated description. It has to cover both ways of not matching: no
  // value at all, or a value the inner matcher rejects.
  EXPECT_EQ(testing::DescribeMatcher<const Result<int>&>(HasValue(7), true),
            "holds an error, or a value that isn't equal to 7");
}

TEST(Matchers, HasError) {
  const Result<int> failed = sample();
  EXPECT_THAT(failed, HasError());
  EXPECT_THAT(sample(), HasError());
  EXPECT_THAT(failed, HasError(sample()));
  // A default-constructed AnyError holds no error, so it must not match even with no inner matcher
  // given.
  EXPECT_THAT(AnyError(), Not(HasError()));
  EXPECT_EQ(explained(HasError(), Result<int>(7)), "failed, which holds a value");
  EXPECT_EQ(explained(HasError(), AnyError()), "failed, which holds no error");
  EXPECT_EQ(explained(HasError(), failed), "matched, which holds an error");
  EXPECT_EQ(testing::DescribeMatcher<const AnyError&>(HasError()),
            "holds an error that is anything");
}

TEST(Matchers, HasErrorOfType) {
  const Result<int> failed = sample();
  EXPECT_THAT(sample(), HasErrorOfType<Missing>());
  EXPECT_THAT(failed, HasErrorOfType<Missing>(Missing{"port"}));
  EXPECT_THAT(failed, HasErrorOfType<Missing>(testing::Field(&Missing::field, "port")));
  EXPECT_THAT(sample(), Not(HasErrorOfType<Other>()));
  EXPECT_THAT(sample(), Not(HasErrorOfType<Missing>(Missing{"host"})));
  // A regex, because the type's name is spelled by the compiler and its qualification may vary;
  // only the ending is fixed.
  EXPECT_THAT(explained(HasErrorOfType<Other>(), sample()),
              testing::MatchesRegex("failed, whose chain holds no .*Other"));
  // Here the type is in the chain but its value is wrong, so the explanation also quotes the first
  // error of that type.
  EXPECT_THAT(explained(HasErrorOfType<Missing>(Missing{"host"}), sample()),
              testing::MatchesRegex("failed, whose chain holds no .*Missing that matches; "
                                    "the first says \"missing port\""));
  EXPECT_EQ(explained(HasErrorOfType<Missing>(), Result<int>(1)), "failed, which holds a value");
}

// A join holds several errors of a type; any of them may be the one.
TEST(Matchers, HasErrorOfTypeMatchesWhenOnlyALaterErrorOfTheTypeDoes) {
  // "host" comes before "port", so a matcher that stopped at the first Missing would fail the next
  // expectation.
  const AnyError both = error_chain::join(Missing{"host"}, Other{}, Missing{"port"});
  EXPECT_THAT(both, HasErrorOfType<Missing>(Missing{"port"}));
  EXPECT_THAT(both, HasErrorOfType<Missing>(Missing{"host"}));
  EXPECT_THAT(both, Not(HasErrorOfType<Missing>(Missing{"user"})));
  EXPECT_THAT(
      explained(HasErrorOfType<Missing>(Missing{"port"}), both),
      testing::MatchesRegex("matched, whose chain holds .*Missing saying \"missing port\""));
}

TEST(Matchers, HasSameErrorAs) {
  // Kept in a variable so that the chain wraps this very error; sameness goes by identity, not by
  // type or text.
  const AnyError cause = Missing{"port"};
  const AnyError chain = error_chain::wrap("ctx: %w", cause);
  EXPECT_THAT(chain, HasSameErrorAs(cause));
  EXPECT_THAT(Result<int>(chain), HasSameErrorAs(cause));
  // Another error with the same message is not the same error.
  EXPECT_THAT(chain, Not(HasSameErrorAs(AnyError(Missing{"port"}))));
  EXPECT_EQ(explained(HasSameErrorAs(AnyError(Other{})), chain),
            "failed, whose chain does not hold the same error");
  EXPECT_EQ(testing::DescribeMatcher<const AnyError&>(HasSameErrorAs(cause)),
            "has an error the same as \"missing port\" in its chain");
}

TEST(Matchers, HasMessage) {
  EXPECT_THAT(sample(), HasMessage("loading: missing port"));
  EXPECT_THAT(Result<int>(sample()), HasMessage(HasSubstr("missing")));
  // The whole message is compared, context included, so the cause's own text alone does not match.
  EXPECT_THAT(sample(), Not(HasMessage("missing port")));
  EXPECT_EQ(explained(HasMessage("x"), sample()),
            "failed, whose message is \"loading: missing port\"");
  EXPECT_EQ(testing::DescribeMatcher<const AnyError&>(HasMessage(HasSubstr("port"))),
            "has a message that has substring \"port\"");
}

TEST(Matchers, AFailureShowsTheChain) {
  EXPECT_NONFATAL_FAILURE(EXPECT_THAT(Result<int>(sample()), HasValue(1)),
                          "  Actual: " + chain_text() + ", which holds an error");
  // EXPECT_EQ uses no matcher of this library, so this checks that the plain printer shows the
  // chain too.
  EXPECT_NONFATAL_FAILURE(EXPECT_EQ(sample(), AnyError(Other{})), "the error chain:\nother at ");
}

// An error joined with itself `times` times: it holds the first error in
// 2^times places, and at 64 its message is longer than a string can hold.
AnyError self_joined(int times) {
  AnyError tree = Missing{"port"};
  for (int time = 0; time < times; ++time) {
    // Each round adds one join whose two parts are the same tree, so 64 rounds cost 64 joins,
    // while reading the tree out in full would visit 2^64 places of 12 characters each.
    tree = error_chain::join(tree, tree);
  }
  return tree;
}

struct PrintedCase {
  int times;
  // What the printer shows of the error; empty for its render.
  std::string printed;
};

void check_printed(const PrintedCase& c) {
  const AnyError tree = self_joined(c.times);
  // Only the chosen branch runs, so render is called for 3 rounds but not for 64, where the
  // expected text is given literally.
  const std::string printed =
      c.printed.empty() ? "the error chain:\n" + error_chain::render(tree) : c.printed;
  EXPECT_EQ(testing::PrintToString(tree), printed) << c.times;
  // A failed result must print exactly as the error it holds.
  EXPECT_EQ(testing::PrintToString(Result<int>(tree)), printed) << c.times;
  // Looks for the same text inside a real assertion failure, where it is only a part of the
  // message.
  EXPECT_NONFATAL_FAILURE(EXPECT_THAT(Result<int>(tree), HasValue(1)), printed);
}

TEST(Matchers, AFailureShowsAnErrorTooLargeToRenderAsSuch) {
  const std::vector<PrintedCase> cases{
      {3, ""},
      {64, "an error chain whose message alone is longer than a string can hold"},
  };
  for (const PrintedCase& c : cases) {
    check_printed(c);
  }
}

Result<int> missing_port() { return Missing{"port"}; }

// Must stay exactly two lines above the ERROR_CHAIN_TRY line, whose number it works out; a line
// added between them makes the expected position wrong.
const int passed_up_line = __LINE__ + 2;
Result<int> passes_it_up() {
  ERROR_CHAIN_TRY(missing_port());
  return 0;
}

// missing_port() makes the error and the macro returns it early from passes_it_up(), so the value
// 0 is never reached and the failure must name the macro's line. The expected text stops at " in
// ", leaving the function's name unchecked.
TEST(Matchers, AFailureShowsWhereTheErrorWasPassedUp) {
  EXPECT_NONFATAL_FAILURE(
      EXPECT_THAT(passes_it_up(), HasValue(0)),
      // The function's name as the compiler gives it: the whole signature,
      // where `std::source_location` gives it.
      "\n  passed up at " __FILE__ ":" + std::to_string(passed_up_line) + " in ");
}

}  // namespace
