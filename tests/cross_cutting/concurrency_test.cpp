// SPDX-License-Identifier: BSL-1.0
// Threads sharing one chain, or one tree: copying handles, searching, reading
// messages, passing errors up and dropping handles all at once. Meant for
// ThreadSanitizer, which reports any race; in the other builds it checks that
// every thread reads the same errors.

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "chain_of.hpp"
#include "error_chain/any_error.hpp"
#include "error_chain/attach.hpp"
#include "error_chain/find_in_chain.hpp"
#include "error_chain/join.hpp"
#include "error_chain/render.hpp"
#include "error_chain/result.hpp"
#include "error_chain/trace.hpp"
#include "error_chain/wrap.hpp"
#include "field_errors.hpp"

namespace {

using error_chain::AnyError;
using error_chain::Result;
using field_errors::CustomError;
using field_errors::CustomError2;

// Runs `rounds` rounds on a thread of its own for each handle, which the
// thread then drops, and counts the rounds for which `round_is_right` answers
// false.
template <class RoundIsRight>
int wrong_rounds(std::vector<AnyError> handles, int rounds, const RoundIsRight& round_is_right) {
  std::atomic<int> wrong{0};
  std::vector<std::thread> workers;
  workers.reserve(handles.size());
  for (AnyError& handle : handles) {
    workers.emplace_back([&wrong, &round_is_right, rounds, handle = std::move(handle)]() mutable {
      for (int round = 0; round < rounds; ++round) {
        if (!round_is_right(handle, round)) {
          ++wrong;
        }
      }
      handle = AnyError();
    });
  }
  for (std::thread& worker : workers) {
    worker.join();
  }
  return wrong.load();
}

constexpr int threads = 4;

TEST(Concurrency, ThreadsShareOneChainAndDropItInAnyOrder) {
  AnyError shared = testing_chains::chain_of(8, CustomError{"Test1"});
  const std::string expected = shared.Error();
  std::vector<AnyError> handles(threads, shared);
  shared = AnyError();
  const auto round_is_right = [&expected](const AnyError& handle, int round) {
    AnyError copy = handle;
    AnyError wrapped = error_chain::wrap("round %d: %w", round, copy);
    CustomError record;
    CustomError2 twin;
    return error_chain::find_in_chain(wrapped, record) && !error_chain::find_in_chain(copy, twin) &&
           copy.Error() == expected && copy.cause().cause() && !error_chain::render(copy).empty();
  };
  EXPECT_EQ(wrong_rounds(std::move(handles), 2000, round_is_right), 0);
}

// Passes a shared error up: the step goes into this thread's own error, as
// every other thread would see one in the shared error.
Result<int> pass_up_shared(const AnyError& shared) {
  ERROR_CHAIN_TRY(Result<int>(shared));
  return 0;
}

// Wraps a shared error for this thread alone and passes the wrap up, which
// records a step in the wrap.
Result<int> wrap_and_pass_up(const AnyError& shared, int round) {
  ERROR_CHAIN_TRY(pass_up_shared(shared).wrap_error("round %d: %w", round));
  return 0;
}

// A tree whose joins nest past the places a search keeps on its own stack,
// so that each thread's searches also use that thread's buffer.
TEST(Concurrency, ThreadsShareOneTreePassItUpAndDropItInAnyOrder) {
  AnyError shared = error_chain::join(
      testing_chains::nested_joins(40, AnyError(CustomError{"Test1"})), CustomError2{"Test2"});
  const std::string expected_message = shared.Error();
  const std::string expected_render = error_chain::render(shared);
  std::vector<AnyError> handles(threads, shared);
  shared = AnyError();
  const auto round_is_right = [&expected_message, &expected_render](const AnyError& handle,
                                                                    int round) {
    const std::size_t unrecorded = error_chain::unrecorded_trace_steps();
    const Result<int> passed = wrap_and_pass_up(handle, round);
    const std::string render = error_chain::render(passed.error());
    // The shared error's top line, then this thread's step, then the rest
    // of the shared error's render.
    const std::size_t top_ends = expected_render.find('\n') + 1;
    const std::size_t step_at = render.find(expected_render.substr(0, top_ends)) + top_ends;
    const std::string step = render.substr(step_at, render.find('\n', step_at) + 1 - step_at);
    return error_chain::unrecorded_trace_steps() == unrecorded &&
           render.find("round " + std::to_string(round) + ": %w") == 0 &&
           render.find("in wrap_and_pass_up") != std::string::npos &&
           step.starts_with("  passed up at ") && step.ends_with(" in pass_up_shared\n") &&
           render.ends_with(step + expected_render.substr(top_ends)) &&
           passed.error().cause() == handle &&
           error_chain::first_in_chain<CustomError2>(passed.error()) != nullptr &&
           error_chain::is_in_chain(passed.error(), CustomError{"Test1"}) &&
           handle.Error() == expected_message && error_chain::render(handle) == expected_render;
  };
  EXPECT_EQ(wrong_rounds(std::move(handles), 500, round_is_right), 0);
}

// Each thread attaches its own value to an error that all share, which
// already carries one, and passes the result up: every thread finds its own
// value first and the shared one after it, and the shared error keeps only
// its own.
TEST(Concurrency, ThreadsAttachToOneSharedErrorEachSeeingOnlyItsOwn) {
  AnyError shared = error_chain::attach(AnyError(CustomError{"Test1"}), -1);
  std::vector<AnyError> handles(threads, shared);
  const auto round_is_right = [](const AnyError& handle, int round) {
    const Result<int> passed = pass_up_shared(error_chain::attach(handle, round));
    std::vector<int> seen;
    error_chain::for_each_attachment<int>(passed.error(),
                                          [&seen](int value) { seen.push_back(value); });
    return seen == std::vector<int>{round, -1} && *error_chain::attachment<int>(handle) == -1 &&
           passed.error() == handle;
  };
  EXPECT_EQ(wrong_rounds(std::move(handles), 2000, round_is_right), 0);
  EXPECT_EQ(*error_chain::attachment<int>(shared), -1);
}

}  // namespace
