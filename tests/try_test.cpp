// SPDX-License-Identifier: BSL-1.0
// The propagation macros: bindings and nesting without shadowing (built with
// -Wshadow), an lvalue's error shared, and every spelling of the expression.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>

#include "error_chain/gtest.hpp"
#include "error_chain/result.hpp"
#include "error_chain/try.hpp"
#include "samples.hpp"

namespace {

using error_chain::Result;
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

}  // namespace
