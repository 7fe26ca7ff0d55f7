// SPDX-License-Identifier: BSL-1.0
// Joins: errors with several causes, their messages, what they take, and
// trees that hold an error in many places.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "chain_of.hpp"
#include "error_chain/find_in_chain.hpp"
#include "error_chain/gtest.hpp"
#include "error_chain/join.hpp"
#include "error_chain/render.hpp"
#include "error_chain/result.hpp"
#include "error_chain/system_error.hpp"
#include "error_chain/wrap.hpp"
#include "samples.hpp"

namespace {

using error_chain::AnyError;
using error_chain::join;
using error_chain::render;
using error_chain::Result;
using error_chain::wrap;
using testing_samples::Invalid;
using testing_samples::Mark;
using testing_samples::Other;

struct JoinCase {
  const char* name;
  std::vector<AnyError> errors;
  std::string message;
};

TEST(Join, MessageIsAHeaderThenEachCausesMessageOnItsOwnLineSkippingEmptyOnes) {
  const AnyError host = Other{};
  const AnyError port = wrap("port: %w", Other{});
  const std::vector<JoinCase> cases{
      {"two", {host, port}, "2 errors:\nother\nport: other"},
      {"empty ones skipped",
       {AnyError(), host, AnyError(), port, AnyError()},
       "2 errors:\nother\nport: other"},
      {"nested", {join(host, port), host}, "2 errors:\n2 errors:\nother\nport: other\nother"},
      {"a cause's own line feeds kept",
       {AnyError(Invalid{}), wrap("a\nb%w", host)},
       "2 errors:\n0 problems\na\nbother"},
      {"ten", std::vector<AnyError>(10, host),
       "10 errors:\nother\nother\nother\nother\nother\nother\nother\nother\nother\nother"},
  };
  for (const JoinCase& c : cases) {
    EXPECT_EQ(join(c.errors).Error(), c.message) << c.name;
  }
  // A wrap's context goes on the header, which says what the lines below are.
  EXPECT_EQ(wrap("checking: %w!", join(host, port)).Error(),
            "checking: 2 errors:\nother\nport: other!");
}

struct JoinedCase {
  const char* name;
  std::vector<AnyError> errors;
  std::string message;
};

// What a validator sees of the errors of `c` joined: the join, and a wrap
// of it.
void check_joined(const JoinedCase& c) {
  const bool fails = !c.message.empty();
  const AnyError joined = join(c.errors);
  EXPECT_EQ(static_cast<bool>(joined), fails) << c.name;
  EXPECT_EQ(joined.Error(), c.message) << c.name;
  const AnyError wrapped = wrap("row %d: %w", 3, join(c.errors));
  EXPECT_EQ(static_cast<bool>(wrapped), fails) << c.name;
  EXPECT_EQ(wrapped.Error(), fails ? "row 3: " + c.message : "") << c.name;
}

// The same, returned as a `Result<void>`.
void check_returned(const JoinedCase& c) {
  const bool fails = !c.message.empty();
  const auto check = [&c]() -> Result<void> { return join(c.errors); };
  const auto check_row = [&c]() -> Result<void> { return wrap("row %d: %w", 3, join(c.errors)); };
  EXPECT_EQ(check().has_value(), !fails) << c.name;
  const Result<void> row = check_row();
  ASSERT_EQ(row.has_value(), !fails) << c.name;
  if (fails) {
    EXPECT_EQ(row.error().Error(), "row 3: " + c.message) << c.name;
  }
}

// A validator joins what failed, and a valid row has nothing to join: no
// error, however it is wrapped or returned.
TEST(Join, OfWhatFailedReadsTheSameJoinedWrappedAndReturned) {
  const AnyError host = Other{"bad host"};
  const AnyError port = Other{"bad port"};
  const std::vector<JoinedCase> cases{
      {"nothing", {}, ""},
      {"only empty ones", {AnyError(), AnyError()}, ""},
      {"one", {AnyError(), host}, "bad host"},
      {"two", {host, AnyError(), port}, "2 errors:\nbad host\nbad port"},
  };
  for (const JoinedCase& c : cases) {
    check_joined(c);
    check_returned(c);
  }
}

Result<void> check_host(bool ok) {
  if (!ok) {
    return Other{"bad host"};
  }
  return {};
}
Result<int> port_of(bool ok) {
  if (!ok) {
    return Other{"bad port"};
  }
  return 80;
}

// Each `Result` stands for its error, and one that succeeded for none.
TEST(Join, TakesResultsAsTheirErrors) {
  EXPECT_FALSE(join(check_host(true), port_of(true)));
  EXPECT_EQ(join(check_host(false), port_of(true)).Error(), "bad host");
  EXPECT_EQ(join(check_host(false), port_of(false)).Error(), "2 errors:\nbad host\nbad port");
  const Result<int> kept = port_of(false);
  const AnyError joined = join(Other{"first"}, kept);
  EXPECT_TRUE(error_chain::is_in_chain(joined, kept.error()));
  const std::vector<Result<void>> checks{check_host(false), check_host(true), check_host(false)};
  EXPECT_EQ(join(checks).Error(), "2 errors:\nbad host\nbad host");
  const std::vector<Result<void>> passed{check_host(true)};
  EXPECT_FALSE(join(passed));
}

TEST(Join, OfNothingIsNoErrorAndOfOneIsThatErrorItself) {
  const AnyError one = Other{};
  EXPECT_FALSE(join());
  EXPECT_FALSE(join(AnyError(), AnyError()));
  EXPECT_FALSE(join(std::vector<AnyError>{}));
  EXPECT_EQ(join(one), one);
  EXPECT_EQ(join(AnyError(), one, AnyError()), one);
  EXPECT_EQ(join(std::vector<AnyError>{AnyError(), one}), one);
}

// Asked again, it would answer as it did: nothing below it, it included,
// can be found the second time that was not the first.
TEST(Join, AnErrorThatIsACauseTwiceIsVisitedOnce) {
  std::vector<int> visits;
  const AnyError twice = Mark{1, &visits};
  EXPECT_FALSE(error_chain::is_in_chain(join(twice, twice), Other{}));
  EXPECT_EQ(visits, (std::vector<int>{1}));
}

using testing_chains::fails_for_length;

// Checks that `tree` has a message too long to make, and is still searched.
void expect_message_too_long(const AnyError& tree) {
  EXPECT_TRUE(fails_for_length([&tree] { static_cast<void>(tree.Error()); }));
  std::string line = "kept";
  EXPECT_TRUE(fails_for_length([&] { tree.append_message(line); }));
  EXPECT_EQ(line, "kept");
  EXPECT_NE(error_chain::first_in_chain<Other>(tree), nullptr);
}

// An error joined with itself over and over has a message longer than any
// memory: making it fails as a string that long would, rather than writing a
// message whose size has wrapped round past the end of a short one.
TEST(Join, AMessageTooLongForAnyStringFailsToBeMade) {
  AnyError doubled = Other{};
  for (int level = 0; level < 64; ++level) {
    doubled = join(doubled, doubled);
  }
  expect_message_too_long(doubled);
  expect_message_too_long(wrap("x: %w", doubled));
  expect_message_too_long(wrap("%w; %w", doubled, doubled));
}

// An error joined with itself `times` times, `e = join(e, e)` over and
// over: `times + 1` errors, which hold `bottom` in 2^times places.
AnyError self_joined(const AnyError& bottom, int times) {
  AnyError tree = bottom;
  for (int time = 0; time < times; ++time) {
    tree = join(tree, tree);
  }
  return tree;
}

struct Found {
  int number;
  [[nodiscard]] std::string Error() const { return "found " + std::to_string(number); }
};

// A mark joined with itself over and over, then an error that is found at
// the bottom of a branch of its own, and one that is a cause twice: a walk
// of every place reaches the last two only after 2^times marks.
struct SelfJoinedCase {
  int times;
  // Whether the message, which holds the mark's at each of its places, is
  // longer than a string can hold.
  bool too_long;
};

// Names each case in the list of tests by its number of joins.
void PrintTo(const SelfJoinedCase& c, std::ostream* out) { *out << c.times << " joins"; }

// The numbers of the errors of type `Type` that a search of `tree` for one
// asks about, in order, when it answers no to each.
template <class Type>
std::vector<int> numbers_asked(const AnyError& tree) {
  std::vector<int> asked;
  const auto* found = error_chain::first_in_chain_if<Type>(tree, [&asked](const Type& error) {
    asked.push_back(error.number);
    return false;
  });
  EXPECT_EQ(found, nullptr);
  return asked;
}

// How many times `part` is in `text`.
std::size_t count_in(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// Checks that neither the message nor the render of `tree` can be made, and
// that an appended render leaves its text as it was.
void expect_render_too_long(const AnyError& tree) {
  EXPECT_TRUE(fails_for_length([&tree] { static_cast<void>(tree.Error()); }));
  EXPECT_TRUE(fails_for_length([&tree] { static_cast<void>(render(tree)); }));
  std::string text = "kept";
  EXPECT_TRUE(fails_for_length([&] { error_chain::append_render(tree, text); }));
  EXPECT_EQ(text, "kept");
}

class SelfJoined : public testing::TestWithParam<SelfJoinedCase> {
 protected:
  std::vector<int> visits;
  const AnyError found = wrap("end: %w", Found{1});
  const AnyError shared = Found{2};
  const AnyError tree =
      join(self_joined(Mark{1, &visits}, GetParam().times), found, shared, shared);
};

INSTANTIATE_TEST_SUITE_P(Times, SelfJoined,
                         testing::Values(SelfJoinedCase{0, false}, SelfJoinedCase{1, false},
                                         SelfJoinedCase{3, false}, SelfJoinedCase{64, true}),
                         [](const testing::TestParamInfo<SelfJoinedCase>& info) {
                           return std::to_string(info.param.times);
                         });

TEST_P(SelfJoined, SearchesFindAnErrorAtTheBottomOfTheLastBranch) {
  const auto* at_bottom = error_chain::first_in_chain<Found>(tree);
  ASSERT_NE(at_bottom, nullptr);
  EXPECT_EQ(at_bottom, error_chain::first_in_chain<Found>(found));
  EXPECT_EQ(
      error_chain::first_in_chain_if<Found>(tree, [](const Found& f) { return f.number == 1; }),
      at_bottom);
  Found copy{0};
  EXPECT_TRUE(error_chain::find_in_chain(tree, copy));
  EXPECT_EQ(copy.number, 1);
  EXPECT_TRUE(error_chain::is_in_chain(tree, found));
  EXPECT_EQ(visits, (std::vector<int>{1}));
}

TEST_P(SelfJoined, SearchesFindAnErrorThatIsACauseTwice) {
  const auto* twice = error_chain::first_in_chain<Found>(shared);
  EXPECT_EQ(
      error_chain::first_in_chain_if<Found>(tree, [](const Found& f) { return f.number == 2; }),
      twice);
  EXPECT_TRUE(error_chain::is_in_chain(tree, shared));
  EXPECT_EQ(visits, (std::vector<int>{1}));
}

TEST_P(SelfJoined, SearchesThatFindNothingAskEachErrorOnce) {
  EXPECT_EQ(error_chain::first_in_chain<Other>(tree), nullptr);
  Other other;
  EXPECT_FALSE(error_chain::find_in_chain(tree, other));
  EXPECT_FALSE(error_chain::is_in_chain(tree, Other{}));
  EXPECT_EQ(visits, (std::vector<int>{1}));
  EXPECT_EQ(numbers_asked<Mark>(tree), (std::vector<int>{1}));
  EXPECT_EQ(numbers_asked<Found>(tree), (std::vector<int>{1, 2}));
}

// The message and the render show the mark at each of its places, or, when
// the message is longer than a string can hold, both fail at once.
TEST_P(SelfJoined, MessageAndRenderShowEveryPlaceOrFailForLength) {
  if (GetParam().too_long) {
    expect_render_too_long(tree);
    return;
  }
  const std::size_t places = std::size_t{1} << static_cast<unsigned>(GetParam().times);
  // Each join's header, then its two places.
  std::string marks = "mark 1";
  for (int time = 0; time < GetParam().times; ++time) {
    std::string joined = "2 errors:\n";
    joined.append(marks).append("\n").append(marks);
    marks = std::move(joined);
  }
  EXPECT_EQ(tree.Error(),
            std::string("4 errors:\n").append(marks).append("\nend: found 1\nfound 2\nfound 2"));
  const std::string rendered = render(tree);
  EXPECT_EQ(count_in(rendered, "mark 1"), places) << rendered;
  EXPECT_EQ(count_in(rendered, "- found 2"), 2U) << rendered;
}

using SelfJoinedDeathTest = SelfJoined;

// What ending the program over the tree shows: its render, with the error
// that is a cause twice, or the line that says it is too large.
const char* shown_when_ending(const SelfJoinedCase& c) {
  return c.too_long ? "longer than a string can hold" : "- found 2";
}

INSTANTIATE_TEST_SUITE_P(Times, SelfJoinedDeathTest,
                         testing::Values(SelfJoinedCase{3, false}, SelfJoinedCase{64, true}),
                         [](const testing::TestParamInfo<SelfJoinedCase>& info) {
                           return std::to_string(info.param.times);
                         });

// Ending the program over such an error ends it, with the render, or with
// a line that says why there is none.
TEST_P(SelfJoinedDeathTest, EndingTheProgramOverItShowsTheTreeOrSaysItIsTooLarge) {
  const Result<int> failed = tree;
  EXPECT_DEATH(static_cast<void>(*failed), shown_when_ending(GetParam()));
}

// Plain values become errors made where `join` is called, as the join is.
TEST(Join, TakesPlainValuesMadeWhereItIsCalled) {
  const int line = __LINE__ + 1;
  const AnyError joined = join(Other{}, Invalid{});
  const std::string at = " at " + std::string(__FILE__) + ":" + std::to_string(line) + "\n";
  EXPECT_EQ(render(joined), "2 errors" + at + "- other" + at + "- 0 problems" + at);
}

// Ranges as a range-for reads them: with `begin` and `end` found by
// argument-dependent lookup, and a view whose `data()` and `size()` are not
// what it walks (every other error, here), which only its iterators tell.
namespace ranges {
struct Listed {
  std::vector<AnyError> errors;
};
std::vector<AnyError>::const_iterator begin(const Listed& listed) { return listed.errors.begin(); }
std::vector<AnyError>::const_iterator end(const Listed& listed) { return listed.errors.end(); }

struct EveryOther {
  std::vector<AnyError> errors;
  // Read through an iterator that is an lvalue only, as a range-for reads.
  struct Iterator {
    const AnyError* at;
    // NOLINTNEXTLINE(readability-make-member-function-const): for lvalues only
    const AnyError& operator*() & { return *at; }
    Iterator& operator++() {
      at += 2;  // NOLINT(*-pointer-arithmetic)
      return *this;
    }
    bool operator!=(const Iterator& other) const { return at < other.at; }
  };
  [[nodiscard]] Iterator begin() const { return {errors.data()}; }
  [[nodiscard]] Iterator end() const { return {errors.data() + errors.size()}; }  // NOLINT
  [[nodiscard]] const AnyError* data() const { return errors.data(); }
  [[nodiscard]] std::size_t size() const { return errors.size(); }
};

// No `++` on its iterator: not a range, so `join` does not take it.
struct Unwalkable {
  struct Iterator {
    const AnyError& operator*() const;
    bool operator!=(const Iterator& other) const;
  };
  [[nodiscard]] Iterator begin() const;
  [[nodiscard]] Iterator end() const;
};
}  // namespace ranges

template <class Range>
concept joinable = requires(const Range& range) {
  join(range);
};

TEST(Join, ReadsARangeAsARangeForDoes) {
  const AnyError a = AnyError(Other{"a"});
  const AnyError b = AnyError(Other{"b"});
  const AnyError c = AnyError(Other{"c"});
  EXPECT_EQ(join(ranges::Listed{{a, b}}).Error(), "2 errors:\na\nb");
  EXPECT_EQ(join(ranges::EveryOther{{a, b, c}}).Error(), "2 errors:\na\nc");
  static_assert(joinable<ranges::Listed> && !joinable<ranges::Unwalkable>);
  // Plain values in a range become errors made where `join` is called.
  const int line = __LINE__ + 1;
  const AnyError joined = join(std::vector<Other>(2));
  const std::string at = " at " + std::string(__FILE__) + ":" + std::to_string(line) + "\n";
  EXPECT_EQ(render(joined), "2 errors" + at + "- other" + at + "- other" + at);
}

// An error value that holds its problems and walks them as a range.
struct Problems {
  std::vector<AnyError> list;
  [[nodiscard]] std::string Error() const { return std::to_string(list.size()) + " problems"; }
  [[nodiscard]] auto begin() const { return list.begin(); }
  [[nodiscard]] auto end() const { return list.end(); }
};

TEST(Join, TakesAnErrorThatIsAlsoARangeAsOneError) {
  const Problems problems{{AnyError(Other{"a"}), AnyError(Other{"b"})}};
  const AnyError alone = join(problems);
  EXPECT_EQ(alone.Error(), "2 problems");
  EXPECT_NE(error_chain::first_in_chain<Problems>(alone), nullptr);
  EXPECT_EQ(join(problems, Other{}).Error(), "2 errors:\n2 problems\nother");
}

TEST(Join, CausesAreTheVeryErrorsGiven) {
  const AnyError first = Other{};
  const AnyError second = Other{};
  const AnyError joined = join(first, second);
  EXPECT_EQ(joined.cause(), first);
  EXPECT_TRUE(error_chain::is_in_chain(joined, second));
}

Result<int> check_settings(bool host_ok, bool port_ok) {
  AnyError failed = join(
      host_ok ? AnyError() : AnyError(Other{}),
      port_ok
          ? AnyError()
          : AnyError(error_chain::SystemError(std::make_error_code(std::errc::invalid_argument))));
  if (failed) {
    return failed;
  }
  return 1;
}

Result<int> load(bool host_ok, bool port_ok) {
  ERROR_CHAIN_TRY_ASSIGN(const int settings, check_settings(host_ok, port_ok));
  return settings;
}

TEST(Join, PassesUpThroughResultsAndEverySearchSeesItsCauses) {
  using error_chain::HasErrorOfType;
  EXPECT_THAT(load(true, true), error_chain::HasValue(1));
  const Result<int> both = load(false, false);
  ASSERT_FALSE(both.has_value());
  EXPECT_EQ(both.error().Error(), "2 errors:\nother\nInvalid argument");
  EXPECT_TRUE(error_chain::has_condition(both.error(), std::errc::invalid_argument));
  EXPECT_EQ(error_chain::first_error_code(both.error()),
            std::make_error_code(std::errc::invalid_argument));
  EXPECT_THAT(both, HasErrorOfType<error_chain::SystemError>());
  EXPECT_THAT(both, HasErrorOfType<Other>());
  // One failure alone is that failure, not a join of one.
  const Result<int> port_only = load(true, false);
  ASSERT_FALSE(port_only.has_value());
  EXPECT_NE(error_chain::first_in_chain<error_chain::SystemError>(port_only.error()), nullptr);
  EXPECT_EQ(port_only.error().cause(), AnyError());
}

}  // namespace
