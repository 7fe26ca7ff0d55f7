// SPDX-License-Identifier: BSL-1.0
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "error_chain/find_in_chain.hpp"
#include "error_chain/join.hpp"
#include "error_chain/render.hpp"
#include "error_chain/result.hpp"
#include "error_chain/trace.hpp"
#include "error_chain/wrap.hpp"
#include "field_errors.hpp"
#include "trace_off.hpp"

namespace {

using error_chain::AnyError;
using error_chain::render;
using error_chain::Result;
using field_errors::CustomError;

constexpr std::string_view file = __FILE__;

std::string at(int line) { return " at " + std::string(file) + ":" + std::to_string(line) + "\n"; }
std::string passed_up(int line, const std::string& function) {
  return "  passed up at " + std::string(file) + ":" + std::to_string(line) + " in " + function +
         "\n";
}

const int made_line = __LINE__ + 1;
Result<int> parse_field() { return CustomError{"port"}; }

const int read_line = __LINE__ + 2;
Result<int> read_file() {
  ERROR_CHAIN_TRY_ASSIGN(const int port, parse_field());
  return port + 1;
}

const int load_line = __LINE__ + 2;
Result<int> load_config() {
  ERROR_CHAIN_TRY(read_file());
  return 0;
}

TEST(Trace, RecordsEachFunctionThatPassedTheErrorUpLatestFirst) {
  const Result<int> loaded = load_config();
  ASSERT_FALSE(loaded.has_value());
  EXPECT_EQ(render(loaded.error()), "missing field: port" + at(made_line) +
                                        passed_up(load_line, "load_config") +
                                        passed_up(read_line, "read_file"));
}

TEST(Trace, IsNotPartOfTheErrorForMessagesSearchesOrSameness) {
  const AnyError made = CustomError{"port"};
  const Result<int> loaded = load_config();
  const AnyError& passed = loaded.error();
  EXPECT_EQ(passed.Error(), made.Error());
  CustomError found;
  EXPECT_TRUE(error_chain::find_in_chain(passed, found));
  EXPECT_EQ(found.fieldName, "port");
  EXPECT_TRUE(error_chain::is_in_chain(passed, CustomError{"port"}));
  EXPECT_TRUE(error_chain::is_in_chain(passed, passed));
  EXPECT_EQ(error_chain::wrap("loading: %w", passed).Error(), "loading: missing field: port");
}

// A trace belongs to the error on top of the chain at each step: once a
// caller wraps the error, the steps above go to its wrap.
TEST(Trace, StepsAfterAWrapGoToTheWrap) {
  const int wrap_line = __LINE__ + 2;
  const auto configure = []() -> Result<int> {
    ERROR_CHAIN_TRY(load_config().wrap_error("configuring: %w"));
    return 0;
  };
  const int run_line = __LINE__ + 2;
  const auto run = [&configure]() -> Result<int> {
    ERROR_CHAIN_TRY(configure());
    return 0;
  };
  const std::string text = render(run().error());
  EXPECT_EQ(text, "configuring: %w" + at(wrap_line) + passed_up(run_line, "operator()") +
                      passed_up(wrap_line, "operator()") + "missing field: port" + at(made_line) +
                      passed_up(load_line, "load_config") + passed_up(read_line, "read_file"));
}

// Whether `passed`, a shared error passed up, is still `shared` to every
// question but its render: its own parts, then the searches.
void expect_same_error(const AnyError& passed, const AnyError& shared) {
  EXPECT_EQ(passed, shared);
  EXPECT_EQ(passed.Error(), shared.Error());
  EXPECT_EQ(passed.cause(), shared.cause());
  EXPECT_EQ(passed.location().line(), shared.location().line());
  EXPECT_EQ(passed.location().file(), shared.location().file());
}
void expect_same_to_searches(const AnyError& passed, const AnyError& shared) {
  EXPECT_EQ(error_chain::first_in_chain<CustomError>(passed),
            error_chain::first_in_chain<CustomError>(shared));
  EXPECT_TRUE(error_chain::is_in_chain(shared, passed));
  EXPECT_TRUE(error_chain::is_in_chain(passed, shared));
}

// Whether the step that `passed` took at `line` stays under its error's line
// when `passed` is wrapped, and when it is a branch of a tree.
void expect_step_kept_under_its_error(const AnyError& passed, int line) {
  const std::string wrapped = render(error_chain::wrap("loading: %w", passed));
  EXPECT_NE(wrapped.find(at(made_line) + passed_up(line, "operator()")), std::string::npos);
  const std::string joined = render(error_chain::join(CustomError{"host"}, passed));
  EXPECT_NE(
      joined.find("\n- missing field: port" + at(made_line) + "  " + passed_up(line, "operator()")),
      std::string::npos)
      << joined;
}

// Both callers hold the same error: each one's step is recorded in that
// caller's own error, which is still the same error to every question, and
// neither the shared error nor the other caller sees it.
TEST(Trace, ASharedErrorPassedUpRecordsEachCallersStepInThatCallersErrorAlone) {
  const Result<int> loaded = load_config();
  const std::string before = render(loaded.error());
  const int caller_line = __LINE__ + 2;
  const auto caller = [&loaded]() -> Result<int> {
    ERROR_CHAIN_TRY(loaded);
    return 0;
  };
  const std::size_t unrecorded = error_chain::unrecorded_trace_steps();
  const Result<int> first = caller();
  const Result<int> second = caller();
  EXPECT_EQ(error_chain::unrecorded_trace_steps(), unrecorded);
  const std::string passed =
      "missing field: port" + at(made_line) + passed_up(caller_line, "operator()") +
      passed_up(load_line, "load_config") + passed_up(read_line, "read_file");
  EXPECT_EQ(render(first.error()), passed);
  EXPECT_EQ(render(second.error()), passed);
  EXPECT_EQ(render(loaded.error()), before);
  for (const Result<int>* passed : {&first, &second}) {
    expect_same_error(passed->error(), loaded.error());
    expect_same_to_searches(passed->error(), loaded.error());
  }
  expect_step_kept_under_its_error(first.error(), caller_line);
}

// Passing an error up again that only this holder holds takes the step in
// the node that already holds its trace, without another allocation's worth
// of difference to anything else.
TEST(Trace, ASharedErrorPassedUpTwiceKeepsBothStepsInOneTrace) {
  const Result<int> loaded = load_config();
  const int inner_line = __LINE__ + 2;
  const auto inner = [&loaded]() -> Result<int> {
    ERROR_CHAIN_TRY(loaded);
    return 0;
  };
  const int outer_line = __LINE__ + 2;
  const auto outer = [&inner]() -> Result<int> {
    ERROR_CHAIN_TRY(inner());
    return 0;
  };
  const Result<int> passed = outer();
  EXPECT_EQ(render(passed.error()),
            "missing field: port" + at(made_line) + passed_up(outer_line, "operator()") +
                passed_up(inner_line, "operator()") + passed_up(load_line, "load_config") +
                passed_up(read_line, "read_file"));
  EXPECT_EQ(passed.error(), loaded.error());
}

// A named Result passed up level after level: each level shares the error
// its callee returned, whose node of that holder's own it replaces rather
// than builds upon, so the trace is one trace, kept as any other is.
const int named_level_line = __LINE__ + 7;
// NOLINTNEXTLINE(misc-no-recursion): each level a call of its own, as a user writes it
Result<int> passed_up_named(int levels) {
  if (levels == 0) {
    return parse_field();
  }
  Result<int> below = passed_up_named(levels - 1);
  ERROR_CHAIN_TRY(below);
  return *below + 1;
}

TEST(Trace, ANamedResultPassedUpLevelAfterLevelKeepsOneBoundedTrace) {
  const std::string step = passed_up(named_level_line, "passed_up_named");
  std::string first_seven;
  for (int kept = 0; kept < 7; ++kept) {
    first_seven += step;
  }
  const Result<int> three = passed_up_named(3);
  EXPECT_EQ(render(three.error()), "missing field: port" + at(made_line) + step + step + step);
  const Result<int> thirty = passed_up_named(30);
  EXPECT_EQ(render(thirty.error()), "missing field: port" + at(made_line) + step +
                                        "  ... 22 steps left out\n" + first_seven);
  EXPECT_EQ(thirty.error().cause(), AnyError());
}

// Every moved-from Result holds the same stand-in error, on every thread: a
// step recorded in it would show in all of them, so none is.
TEST(Trace, TheStandInOfAMovedFromResultTakesNoStep) {
  const auto pass_up_moved_from = []() -> Result<int> {
    Result<int> loaded = load_config();
    const Result<int> taken = std::move(loaded);
    // NOLINTNEXTLINE(bugprone-use-after-move,hicpp-invalid-access-moved): the point of the test
    ERROR_CHAIN_TRY(std::move(loaded));
    return 0;
  };
  const std::size_t unrecorded = error_chain::unrecorded_trace_steps();
  const Result<int> first = pass_up_moved_from();
  const Result<int> second = pass_up_moved_from();
  EXPECT_EQ(error_chain::unrecorded_trace_steps(), unrecorded + 2);
  const std::string stand_in = "error_chain: this Result's error was moved to another Result\n";
  EXPECT_EQ(render(first.error()), stand_in);
  EXPECT_EQ(render(second.error()), stand_in);
}

// Each way of spelling the expression, `std::move(parse_field())` included,
// whose temporary is gone once the macro has declared what it holds unless
// that is a Result of its own: each records its step, in the error itself
// when the macro holds it alone, and in a node of the caller's own when a
// named Result still holds it too.
struct Spelling {
  const char* name;
  Result<int> (*passes)();
};
constexpr std::array<Spelling, 9> spellings{{
    {"TRY of a call",
     []() -> Result<int> {
       ERROR_CHAIN_TRY(parse_field());
       return 0;
     }},
    {"TRY of std::move of a call",
     []() -> Result<int> {
       ERROR_CHAIN_TRY(std::move(parse_field()));
       return 0;
     }},
    {"TRY of std::move of a named Result",
     []() -> Result<int> {
       Result<int> named = parse_field();
       ERROR_CHAIN_TRY(std::move(named));
       return 0;
     }},
    {"TRY of a named Result",
     []() -> Result<int> {
       const Result<int> named = parse_field();
       ERROR_CHAIN_TRY(named);
       return 0;
     }},
    {"TRY of std::move of a const Result",
     []() -> Result<int> {
       const Result<int> named = parse_field();
       ERROR_CHAIN_TRY(std::move(named));  // NOLINT(*-move-const-arg): a spelling users write
       return 0;
     }},
    {"TRY_ASSIGN of a call",
     []() -> Result<int> {
       ERROR_CHAIN_TRY_ASSIGN(const int port, parse_field());
       return port;
     }},
    {"TRY_ASSIGN of std::move of a call",
     []() -> Result<int> {
       ERROR_CHAIN_TRY_ASSIGN(const int port, std::move(parse_field()));
       return port;
     }},
    {"TRY_ASSIGN of std::move of a named Result",
     []() -> Result<int> {
       Result<int> named = parse_field();
       ERROR_CHAIN_TRY_ASSIGN(const int port, std::move(named));
       return port;
     }},
    {"TRY_ASSIGN of a named Result",
     []() -> Result<int> {
       const Result<int> named = parse_field();
       ERROR_CHAIN_TRY_ASSIGN(const int port, named);
       return port;
     }},
}};

TEST(Trace, EachSpellingThatHandsTheErrorOverRecordsTheStep) {
  // The error as it was made, then one step, this file's, in the lambda.
  const std::string made_and_step =
      "missing field: port" + at(made_line) + "  passed up at " + std::string(file) + ":";
  for (const Spelling& spelling : spellings) {
    SCOPED_TRACE(spelling.name);
    const std::size_t unrecorded = error_chain::unrecorded_trace_steps();
    const Result<int> passed = spelling.passes();
    EXPECT_EQ(error_chain::unrecorded_trace_steps(), unrecorded);
    ASSERT_FALSE(passed.has_value());
    const std::string text = render(passed.error());
    EXPECT_TRUE(text.starts_with(made_and_step) && text.ends_with(" in operator()\n") &&
                text.find('\n', made_and_step.size()) == text.size() - 1)
        << text;
  }
}

// Each caller's own wrap is on top of its own chain, so from there on each
// records its own steps, unseen by the other.
TEST(Trace, CallersThatWrapASharedErrorEachKeepTheirOwnTrace) {
  const Result<int> loaded = load_config();
  const auto caller = [&loaded](const char* who) -> Result<int> {
    ERROR_CHAIN_TRY(loaded.wrap_error("%s: %w", who));
    return 0;
  };
  const Result<int> first = caller("first");
  const Result<int> second = caller("second");
  const std::string first_text = render(first.error());
  const std::string second_text = render(second.error());
  EXPECT_NE(first_text.find("first: %w"), std::string::npos);
  EXPECT_EQ(first_text.find("second"), std::string::npos);
  EXPECT_EQ(second_text.find("first"), std::string::npos);
  for (const std::string& text : {first_text, second_text}) {
    // The wrap's own step, then the shared error's two.
    std::size_t steps = 0;
    for (std::size_t at = text.find("passed up"); at != std::string::npos;
         at = text.find("passed up", at + 1)) {
      ++steps;
    }
    EXPECT_EQ(steps, 3U) << text;
  }
}

const int by_hand_line = __LINE__ + 3;
Result<int> pass_up_by_hand(Result<int> result) {
  if (!result.has_value()) {
    return std::move(result).propagate();
  }
  return result;
}

TEST(Trace, PropagateRecordsWhereItIsCalled) {
  const Result<int> passed = pass_up_by_hand(parse_field());
  EXPECT_EQ(render(passed.error()),
            "missing field: port" + at(made_line) + passed_up(by_hand_line, "pass_up_by_hand"));
}

// A trace keeps the first seven steps and the latest, whatever the depth,
// and says how many it left out between them: none up to eight steps, then
// every one past the seventh but the latest, counted up to the largest
// count it keeps.
TEST(Trace, KeepsTheFirstStepsAndTheLatestOfALongWayUpAndCountsTheRest) {
  struct Case {
    int steps;
    const char* left_out;
  };
  const std::array<Case, 5> cases{{{7, nullptr},
                                   {8, nullptr},
                                   {9, "  ... 1 step left out\n"},
                                   {100, "  ... 92 steps left out\n"},
                                   {70'000, "  ... 65535 steps or more left out\n"}}};
  const auto step_line = [](int step) {
    return "  passed up at way.cpp:" + std::to_string(step) + " in up\n";
  };
  for (const Case& tried : cases) {
    Result<int> result = parse_field();
    for (int step = 1; step <= tried.steps; ++step) {
      result = std::move(result).propagate(
          error_chain::TraceStep{"way.cpp", static_cast<std::uint_least32_t>(step), "up"});
    }
    std::string expected = "missing field: port" + at(made_line) + step_line(tried.steps);
    if (tried.left_out != nullptr) {
      expected += tried.left_out;
    }
    for (int step = std::min(tried.steps - 1, 7); step > 0; --step) {
      expected += step_line(step);
    }
    EXPECT_EQ(render(result.error()), expected) << tried.steps;
  }
}

// The same wherever the error's room runs out: a longer message leaves less
// room in the error's block, so that its steps go to a block of their own
// after none, some or all of the steps it keeps; a wrap that then grows in
// what room is left takes the steps after it. Each trace reads the same, and
// every block goes back (the sanitizer stages see any that does not).
TEST(Trace, ReadsTheSameWhereverTheRoomRunsOut) {
  const auto step_line = [](int step) {
    return "  passed up at room.cpp:" + std::to_string(step) + " in up\n";
  };
  const auto pass_up = [](Result<int> result, int from, int to) {
    for (int step = from; step <= to; ++step) {
      result = std::move(result).propagate(
          error_chain::TraceStep{"room.cpp", static_cast<std::uint_least32_t>(step), "up"});
    }
    return result;
  };
  for (std::size_t length = 0; length <= 448; length += 32) {
    for (const int steps : {3, 8, 12}) {
      const std::string field(length, 'f');
      const int field_line = __LINE__ + 1;
      Result<int> result = pass_up(CustomError{field}, 1, steps);
      result = pass_up(std::move(result).wrap_error("reading: %w"), 101, 102);
      std::string expected = "reading: %w" + at(field_line + 1) + step_line(102) + step_line(101) +
                             "missing field: " + field + at(field_line) + step_line(steps);
      if (steps > 8) {
        expected += "  ... " + std::to_string(steps - 8) + " steps left out\n";
      }
      for (int step = std::min(steps - 1, 7); step > 0; --step) {
        expected += step_line(step);
      }
      EXPECT_EQ(render(result.error()), expected) << length << " bytes, " << steps << " steps";
    }
  }
}

TEST(Trace, AStepWithoutAFunctionNameShowsFileAndLine) {
  Result<int> result = parse_field();
  result = std::move(result).propagate(error_chain::TraceStep{"bare.cpp", 7, nullptr});
  EXPECT_EQ(render(result.error()),
            "missing field: port" + at(made_line) + "  passed up at bare.cpp:7\n");
}

TEST(Trace, MacrosRecordNothingWhereTracesAreOff) {
  const Result<int> passed = trace_off::pass_up(parse_field());
  EXPECT_EQ(render(passed.error()), "missing field: port" + at(made_line));
}

}  // namespace
