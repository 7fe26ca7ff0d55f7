// SPDX-License-Identifier: BSL-1.0
// The propagation macros: bindings and nesting without shadowing (built with
// -Wshadow), an lvalue's error shared, and every spelling of the expression;
// and their coroutine forms in a lazy task: every spelling again, and a
// `co_await`, the trace step each records, and a chain passed up after the
// task moved to another thread.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <coroutine>
#include <cstddef>
#include <string>
#include <thread>
#include <utility>

#include "error_chain/gtest.hpp"
#include "error_chain/render.hpp"
#include "error_chain/result.hpp"
#include "error_chain/try.hpp"
#include "lazy_task.hpp"
#include "samples.hpp"

namespace {

using error_chain::Result;
using lazy::Task;
using testing_samples::Failure;
using testing_samples::Pinned;

struct Point {
  int x;
  int y;
};
Result<Point> point(bool works) {
  if (!works) {
    return Failure{"point"};
  }
  return Point{1, 2};
}

// Nested in a lambda within another, each expansion has a name of its own,
// which -Wshadow, on for this file, checks.
Result<int> sum_of_point(bool works) {
  ERROR_CHAIN_TRY_ASSIGN(const auto [x, y], point(works));
  auto inner = [works]() -> Result<int> {
    ERROR_CHAIN_TRY(point(works));
    ERROR_CHAIN_TRY_ASSIGN(auto [first, second], point(works));
    return first + second;
  };
  ERROR_CHAIN_TRY(inner());
  ERROR_CHAIN_TRY_ASSIGN(const int twice, (inner().transform([](int value) { return 2 * value; })));
  return x + y + twice;
}

TEST(ResultMacros, BindStructuresAndNestWithoutShadowing) {
  EXPECT_THAT(sum_of_point(true), error_chain::HasValue(9));
  EXPECT_THAT(sum_of_point(false), error_chain::HasMessage("failure: point"));
}

Result<int> pass_up_lvalue(const Result<int>& kept) {
  ERROR_CHAIN_TRY_ASSIGN(const int value, kept);
  return value;
}

TEST(ResultMacros, ShareAnLvaluesErrorAndLeaveItInPlace) {
  const Result<int> kept = Failure{"l"};
  EXPECT_EQ(pass_up_lvalue(kept).error(), kept.error());
  EXPECT_THAT(kept, error_chain::HasMessage("failure: l"));
}

// Longer than a string keeps in itself, so that reading it after its Result
// is gone reads freed memory. Braces would make it two characters.
// NOLINTNEXTLINE(modernize-return-braced-init-list)
std::string long_text() { return std::string(64, 't'); }
Result<std::string> text_of(bool works) {
  if (!works) {
    return Failure{"text"};
  }
  return long_text();
}
// Made in place or not at all, as it can be neither copied nor moved.
Result<Pinned> pinned_of(bool works) {
  if (!works) {
    return Failure{"text"};
  }
  return Result<Pinned>(std::in_place, 1);
}

// Each way of spelling the expression, the macro's own temporaries included:
// `std::move(text_of(works))` refers to a temporary that is gone once the
// macro has declared what it holds, unless it holds a Result of its own.
// Each passes up the error, and gives the text (or "passed", for a bare
// ERROR_CHAIN_TRY) otherwise.
struct Spelling {
  const char* name;
  Result<std::string> (*passes)(bool works);
  bool gives_text;
};
// NOLINTBEGIN(*-move-const-arg): a const rvalue is one of the spellings
constexpr std::array<Spelling, 11> spellings{{
    {"TRY_ASSIGN of a call",
     [](bool works) -> Result<std::string> {
       ERROR_CHAIN_TRY_ASSIGN(std::string text, text_of(works));
       return text;
     },
     true},
    {"TRY_ASSIGN of std::move of a call",
     [](bool works) -> Result<std::string> {
       ERROR_CHAIN_TRY_ASSIGN(std::string text, std::move(text_of(works)));
       return text;
     },
     true},
    {"TRY_ASSIGN of a named Result",
     [](bool works) -> Result<std::string> {
       Result<std::string> named = text_of(works);
       ERROR_CHAIN_TRY_ASSIGN(std::string text, named);
       return text;
     },
     true},
    {"TRY_ASSIGN of std::move of a named Result",
     [](bool works) -> Result<std::string> {
       Result<std::string> named = text_of(works);
       ERROR_CHAIN_TRY_ASSIGN(std::string text, std::move(named));
       return text;
     },
     true},
    {"TRY_ASSIGN of std::move of a const Result",
     [](bool works) -> Result<std::string> {
       const Result<std::string> named = text_of(works);
       ERROR_CHAIN_TRY_ASSIGN(std::string text, std::move(named));
       return text;
     },
     true},
    {"TRY_ASSIGN of std::move of a Result's member",
     [](bool works) -> Result<std::string> {
       std::pair<Result<std::string>, int> both{text_of(works), 0};
       ERROR_CHAIN_TRY_ASSIGN(std::string text, std::move(both).first);
       return text;
     },
     true},
    {"TRY of a call",
     [](bool works) -> Result<std::string> {
       ERROR_CHAIN_TRY(text_of(works));
       return "passed";
     },
     false},
    {"TRY of std::move of a call",
     [](bool works) -> Result<std::string> {
       ERROR_CHAIN_TRY(std::move(text_of(works)));
       return "passed";
     },
     false},
    {"TRY of a named Result",
     [](bool works) -> Result<std::string> {
       const Result<std::string> named = text_of(works);
       ERROR_CHAIN_TRY(named);
       return "passed";
     },
     false},
    {"TRY of std::move of a named Result",
     [](bool works) -> Result<std::string> {
       Result<std::string> named = text_of(works);
       ERROR_CHAIN_TRY(std::move(named));
       return "passed";
     },
     false},
    {"TRY of a call whose Result can only be made in place",
     [](bool works) -> Result<std::string> {
       ERROR_CHAIN_TRY(pinned_of(works));
       return "passed";
     },
     false},
}};
// NOLINTEND(*-move-const-arg)

TEST(ResultMacros, HoldWhatEverySpellingOfTheExpressionGivesWhileTheyUseIt) {
  for (const Spelling& spelling : spellings) {
    SCOPED_TRACE(spelling.name);
    EXPECT_THAT(spelling.passes(true),
                error_chain::HasValue(spelling.gives_text ? long_text() : "passed"));
    EXPECT_THAT(spelling.passes(false), error_chain::HasMessage("failure: text"));
  }
}

// The coroutine forms.

Task<Result<std::string>> text_later(bool works) { co_return text_of(works); }

// A spelling of the expression in a coroutine, as `Spelling` is in a function.
struct CoroutineSpelling {
  const char* name;
  Task<Result<std::string>> (*passes)(bool works);
  bool gives_text;
};
// NOLINTBEGIN(*-move-const-arg): a const rvalue is one of the spellings
// A coroutine lambda's conversion to a pointer is not constexpr, so the table
// is made at start-up; it throws nothing.
// NOLINTNEXTLINE(cert-err58-cpp)
const std::array<CoroutineSpelling, 12> coroutine_spellings{{
    {"CO_TRY_ASSIGN of a call",
     [](bool works) -> Task<Result<std::string>> {
       ERROR_CHAIN_CO_TRY_ASSIGN(std::string text, text_of(works));
       co_return text;
     },
     true},
    {"CO_TRY_ASSIGN of std::move of a call",
     [](bool works) -> Task<Result<std::string>> {
       ERROR_CHAIN_CO_TRY_ASSIGN(std::string text, std::move(text_of(works)));
       co_return text;
     },
     true},
    {"CO_TRY_ASSIGN of a named Result",
     [](bool works) -> Task<Result<std::string>> {
       Result<std::string> named = text_of(works);
       ERROR_CHAIN_CO_TRY_ASSIGN(std::string text, named);
       co_return text;
     },
     true},
    {"CO_TRY_ASSIGN of std::move of a named Result",
     [](bool works) -> Task<Result<std::string>> {
       Result<std::string> named = text_of(works);
       ERROR_CHAIN_CO_TRY_ASSIGN(std::string text, std::move(named));
       co_return text;
     },
     true},
    {"CO_TRY_ASSIGN of std::move of a const Result",
     [](bool works) -> Task<Result<std::string>> {
       const Result<std::string> named = text_of(works);
       ERROR_CHAIN_CO_TRY_ASSIGN(std::string text, std::move(named));
       co_return text;
     },
     true},
    {"CO_TRY_ASSIGN of std::move of a Result's member",
     [](bool works) -> Task<Result<std::string>> {
       std::pair<Result<std::string>, int> both{text_of(works), 0};
       ERROR_CHAIN_CO_TRY_ASSIGN(std::string text, std::move(both).first);
       co_return text;
     },
     true},
    {"CO_TRY_ASSIGN of a co_await",
     [](bool works) -> Task<Result<std::string>> {
       ERROR_CHAIN_CO_TRY_ASSIGN(std::string text, co_await text_later(works));
       co_return text;
     },
     true},
    {"CO_TRY of a call",
     [](bool works) -> Task<Result<std::string>> {
       ERROR_CHAIN_CO_TRY(text_of(works));
       co_return "passed";
     },
     false},
    {"CO_TRY of std::move of a call",
     [](bool works) -> Task<Result<std::string>> {
       ERROR_CHAIN_CO_TRY(std::move(text_of(works)));
       co_return "passed";
     },
     false},
    {"CO_TRY of a named Result",
     [](bool works) -> Task<Result<std::string>> {
       const Result<std::string> named = text_of(works);
       ERROR_CHAIN_CO_TRY(named);
       co_return "passed";
     },
     false},
    {"CO_TRY of std::move of a named Result",
     [](bool works) -> Task<Result<std::string>> {
       Result<std::string> named = text_of(works);
       ERROR_CHAIN_CO_TRY(std::move(named));
       co_return "passed";
     },
     false},
    {"CO_TRY of a co_await",
     [](bool works) -> Task<Result<std::string>> {
       ERROR_CHAIN_CO_TRY(co_await text_later(works));
       co_return "passed";
     },
     false},
}};
// NOLINTEND(*-move-const-arg)

TEST(CoroutineMacros, HoldWhatEverySpellingOfTheExpressionGivesWhileTheyUseIt) {
  for (const CoroutineSpelling& spelling : coroutine_spellings) {
    SCOPED_TRACE(spelling.name);
    EXPECT_THAT(spelling.passes(true).run(),
                error_chain::HasValue(spelling.gives_text ? long_text() : "passed"));
    EXPECT_THAT(spelling.passes(false).run(), error_chain::HasMessage("failure: text"));
  }
}

// Counts its calls, so that a test sees the expression evaluated once.
int calls = 0;  // NOLINT(*-avoid-non-const-global-variables)
Result<int> counted(bool works) {
  ++calls;
  if (!works) {
    return Failure{"counted"};
  }
  return 20;
}

const int assign_line = __LINE__ + 2;
Task<Result<int>> plus_one(bool works) {
  ERROR_CHAIN_CO_TRY_ASSIGN(const int value, counted(works));
  co_return value + 1;
}
const int try_line = __LINE__ + 2;
Task<Result<int>> doubled(bool works) {
  ERROR_CHAIN_CO_TRY_ASSIGN(const int value, co_await plus_one(works));
  ERROR_CHAIN_CO_TRY(counted(works));
  co_return value * 2;
}

std::string step_at(int line) {
  return "passed up at " + std::string(__FILE__) + ":" + std::to_string(line);
}

TEST(CoroutineMacros, EvaluateTheExpressionOnceAndRecordEachStep) {
  calls = 0;
  EXPECT_THAT(doubled(true).run(), error_chain::HasValue(42));
  EXPECT_EQ(calls, 2);
  calls = 0;
  const Result<int> failed = doubled(false).run();
  EXPECT_EQ(calls, 1);
  ASSERT_THAT(failed, error_chain::HasMessage("failure: counted"));
  const std::string shown = error_chain::render(failed.error());
  EXPECT_THAT(shown, testing::HasSubstr(step_at(assign_line)));
  EXPECT_THAT(shown, testing::HasSubstr(step_at(try_line)));
}

// Moves the coroutine that awaits it to a thread of its own.
struct ResumeOnAThreadOfItsOwn {
  std::thread* thread;
  // NOLINTNEXTLINE(*-convert-member-functions-to-static): co_await calls it on the awaiter
  [[nodiscard]] bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> awaiting) const {
    *thread = std::thread([awaiting] { awaiting.resume(); });
  }
  void await_resume() const noexcept {}
};

const int moved_line = __LINE__ + 5;
Task<Result<int>> passed_up_elsewhere(Result<int> made_here, std::thread* thread,
                                      std::thread::id* ran_on) {
  co_await ResumeOnAThreadOfItsOwn{thread};
  *ran_on = std::this_thread::get_id();
  ERROR_CHAIN_CO_TRY(std::move(made_here));
  co_return 0;
}

TEST(CoroutineMacros, AChainMadeOnOneThreadIsPassedUpAndDroppedOnAnother) {
  const std::size_t unrecorded = error_chain::unrecorded_trace_steps();
  std::thread thread;
  std::thread::id ran_on;
  Task<Result<int>> task =
      passed_up_elsewhere(Failure{"made on the first thread"}, &thread, &ran_on);
  task.start();
  thread.join();
  EXPECT_NE(ran_on, std::this_thread::get_id());
  const Result<int> passed = std::move(task).value();
  ASSERT_THAT(passed, error_chain::HasMessage("failure: made on the first thread"));
  EXPECT_THAT(error_chain::render(passed.error()), testing::HasSubstr(step_at(moved_line)));
  EXPECT_EQ(error_chain::unrecorded_trace_steps(), unrecorded);
}

}  // namespace
