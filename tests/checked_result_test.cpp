// SPDX-License-Identifier: BSL-1.0
// Built with ERROR_CHAIN_CHECKED, beside result_test.cpp: a result that holds
// an error must be asked about before it is dropped or assigned over.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "error_chain/gtest.hpp"
#include "error_chain/result.hpp"

#ifndef ERROR_CHAIN_CHECKED
#error "this test is built with ERROR_CHAIN_CHECKED"
#endif

namespace {

using error_chain::Result;

struct Refused {
  std::string host;
  [[nodiscard]] std::string Error() const { return "refused by " + host; }
};

Result<int> connect(bool works) {
  if (!works) {
    return Refused{"db1"};
  }
  return 7;
}

using CheckedDeathTest = testing::Test;

TEST_F(CheckedDeathTest, AnErrorDroppedUncheckedAborts) {
  EXPECT_DEATH({ const Result<int> dropped = connect(false); },
               "dropped unchecked:\nrefused by db1 at .*checked_result_test.cpp");
  EXPECT_DEATH(
      {
        Result<int> overwritten = connect(false);
        overwritten = connect(true);
      },
      "refused by db1");
}

TEST(Checked, IsSilentOnceTheResultWasAskedAbout) {
  for (const bool works : {true, false}) {
    const Result<int> asked = connect(works);
    EXPECT_EQ(asked.has_value(), works);
  }
  Result<int> tested = connect(false);
  if (!tested) {
    tested = connect(true);
  }
  EXPECT_EQ(*tested, 7);
  const Result<int> unasked_value = connect(true);
  static_cast<void>(unasked_value);
}

// A const Result cannot be moved from, so the propagation macros copy one
// passed as an rvalue: the source, which nobody can ask about after them, is
// asked about as it is copied, or its error would be taken for dropped.
// NOLINTBEGIN(*-move-const-arg,readability-const-return-type): spellings users write
const Result<int> const_connect(bool works) { return connect(works); }

Result<int> try_moved_const_call(bool works) {
  ERROR_CHAIN_TRY(std::move(const_connect(works)));
  return 1;
}

Result<int> try_moved_const_named(bool works) {
  const Result<int> named = connect(works);
  ERROR_CHAIN_TRY(std::move(named));
  return 1;
}

Result<int> try_assign_moved_const_call(bool works) {
  ERROR_CHAIN_TRY_ASSIGN(const int port, std::move(const_connect(works)));
  return port;
}
// NOLINTEND(*-move-const-arg,readability-const-return-type)

TEST(Checked, APropagationMacroAsksAboutAConstRvalueItCopies) {
  for (const auto passes :
       {try_moved_const_call, try_moved_const_named, try_assign_moved_const_call}) {
    EXPECT_THAT(passes(false), error_chain::HasMessage("refused by db1"));
    EXPECT_TRUE(passes(true).has_value());
  }
}

// What one const observer reads, on a Result that holds a value or an error:
// whether it reads what the Result holds.
struct ConstRead {
  const char* name;
  bool works;
  bool (*reads_what_is_held)(const Result<int>& shared);
};
constexpr std::array<ConstRead, 9> const_reads{{
    {"has_value on a value", true, [](const Result<int>& shared) { return shared.has_value(); }},
    {"has_value on an error", false, [](const Result<int>& shared) { return !shared.has_value(); }},
    {"operator bool on a value", true,
     [](const Result<int>& shared) { return static_cast<bool>(shared); }},
    {"operator bool on an error", false, [](const Result<int>& shared) { return !shared; }},
    {"error on an error", false,
     [](const Result<int>& shared) { return static_cast<bool>(shared.error()); }},
    {"error_or on an error", false,
     [](const Result<int>& shared) { return shared.error_or(Refused{"db2"}) == shared.error(); }},
    {"operator* on a value", true, [](const Result<int>& shared) { return *shared == 7; }},
    {"value on a value", true, [](const Result<int>& shared) { return shared.value() == 7; }},
    {"value_or on an error", false,
     [](const Result<int>& shared) { return shared.value_or(0) == 0; }},
}};

// Threads may call const observers on one Result at once, as they may on a
// std::expected: the mark that an observer sets is no data race between them,
// which ThreadSanitizer (the thread stage) would report. Each observer that
// asks still marks the Result, or dropping its error here would abort.
TEST(Checked, ThreadsMayCallConstObserversOnOneResultAtOnce) {
  for (const ConstRead& read : const_reads) {
    SCOPED_TRACE(read.name);
    const Result<int> shared = connect(read.works);
    std::array<bool, 2> read_right{};
    std::array<std::thread, 2> readers;
    for (std::size_t reader = 0; reader < readers.size(); ++reader) {
      readers.at(reader) = std::thread([&read, &shared, &read_right, reader] {
        bool right = true;
        for (int round = 0; round < 100; ++round) {
          right = read.reads_what_is_held(shared) && right;
        }
        read_right.at(reader) = right;
      });
    }
    for (std::thread& reader : readers) {
      reader.join();
    }
    EXPECT_TRUE(read_right[0] && read_right[1]);
  }
}

// Each runs in a death test's child, and ends it with status 0 when nothing
// on the way aborted. `std::exit` there ends a process of one thread.
[[noreturn]] void survive() {
  std::exit(0);  // NOLINT(concurrency-mt-unsafe)
}

// Copies and moves carry the mark: containers and algorithms that move
// asked results about never make them unasked.
void grow_swap_sort_and_copy_asked_results() {
  std::vector<Result<int>> all;
  for (int attempt = 0; attempt < 40; ++attempt) {
    all.push_back(connect(attempt % 2 == 0));
    static_cast<void>(all.back().has_value());
  }
  std::swap(all.front(), all.back());
  std::sort(all.begin(), all.end(), [](const Result<int>& left, const Result<int>& right) {
    return !left.has_value() && right.has_value();
  });
  const std::vector<Result<int>> copied = all;
  survive();
}

// An unasked result stays unasked however often it moves.
void grow_with_an_unasked_result() {
  std::vector<Result<int>> all;
  all.push_back(connect(false));
  all.reserve(all.capacity() + 1);
  all.clear();
}

TEST_F(CheckedDeathTest, MovesCarryWhetherTheResultWasAsked) {
  EXPECT_EXIT(grow_swap_sort_and_copy_asked_results(), testing::ExitedWithCode(0), "");
  EXPECT_DEATH(grow_with_an_unasked_result(), "dropped unchecked:\nrefused by db1");
}

void throw_past_an_unasked_result() {
  try {
    const Result<int> pending = connect(false);
    throw std::runtime_error("gave up");
  } catch (const std::runtime_error&) {
    survive();
  }
}

// An exception unwinding through an unasked result reaches its handler.
TEST_F(CheckedDeathTest, AnExceptionPassesThroughAnUnaskedResult) {
  EXPECT_EXIT(throw_past_an_unasked_result(), testing::ExitedWithCode(0), "");
}

Result<int> asked_then_returned() {
  Result<int> connection = connect(false);
  if (!connection) {
    static_cast<void>(connection.error().Error());
  }
  return connection;
}

void drop_what_an_asking_callee_returned() {
  { const Result<int> dropped = asked_then_returned(); }
  survive();
}

// The mark belongs to the object, and a returned object is the caller's:
// a callee that asked hands its caller an asked result, which the caller
// may then drop without a word. This is documented, not wanted.
TEST_F(CheckedDeathTest, ACalleeThatAskedExcusesItsCaller) {
  EXPECT_EXIT(drop_what_an_asking_callee_returned(), testing::ExitedWithCode(0), "");
}

}  // namespace
