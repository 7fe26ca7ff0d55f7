// SPDX-License-Identifier: BSL-1.0
// Threads sharing one chain: copying handles, searching, reading messages and
// dropping handles all at once. Meant for ThreadSanitizer, which reports any
// race; in the other builds it checks that every thread reads the same chain.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "chain_of.hpp"
#include "error_chain/any_error.hpp"
#include "error_chain/find_in_chain.hpp"
#include "error_chain/render.hpp"
#include "error_chain/wrap.hpp"
#include "field_errors.hpp"

namespace {

using error_chain::AnyError;
using field_errors::CustomError;
using field_errors::CustomError2;

TEST(Concurrency, ThreadsShareOneChainAndDropItInAnyOrder) {
  constexpr int threads = 4;
  constexpr int rounds = 2000;
  AnyError shared = testing_chains::chain_of(8, CustomError{"Test1"});
  const std::string expected = shared.Error();
  std::vector<AnyError> handles(threads, shared);
  shared = AnyError();

  std::atomic<int> wrong{0};
  std::vector<std::thread> workers;
  workers.reserve(threads);
  for (int worker = 0; worker < threads; ++worker) {
    workers.emplace_back([&wrong, &expected, handle = std::move(handles[worker])]() mutable {
      for (int round = 0; round < rounds; ++round) {
        AnyError copy = handle;
        AnyError wrapped = error_chain::wrap("round %d: %w", round, copy);
        CustomError record;
        CustomError2 twin;
        const bool right = error_chain::find_in_chain(wrapped, record) &&
                           !error_chain::find_in_chain(copy, twin) && copy.Error() == expected &&
                           copy.cause().cause() && !error_chain::render(copy).empty();
        if (!right) {
          ++wrong;
        }
      }
      handle = AnyError();
    });
  }
  for (std::thread& worker : workers) {
    worker.join();
  }
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
