// SPDX-License-Identifier: BSL-1.0
// The coroutine propagation macros in Boost.Asio's `awaitable`, whose promise
// takes a `Result` through `co_return` as any other value.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

// Before Boost 1.74's awaitable.hpp, which uses std::exchange without it.
#include <utility>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <exception>
#include <string>

#include "error_chain/gtest.hpp"
#include "error_chain/render.hpp"
#include "error_chain/result.hpp"

namespace {

using error_chain::Result;

struct Failure {
  std::string what;
  [[nodiscard]] std::string Error() const { return "failure: " + what; }
};

boost::asio::awaitable<Result<int>> parse(bool works) {
  if (!works) {
    co_return Failure{"asio"};
  }
  co_return 21;
}

// The macro stands two lines below this one, so keep that distance when editing: the test looks
// for this number in the rendered trace.
const int passed_up_line = __LINE__ + 2;
boost::asio::awaitable<Result<int>> doubled(bool works) {
  ERROR_CHAIN_CO_TRY_ASSIGN(const int value, co_await parse(works));
  co_return value * 2;
}

Result<int> run(bool works) {
  boost::asio::io_context context;
  // Stays in place if the completion handler is not called, so the test then fails with this
  // message.
  Result<int> got = Failure{"never ran"};
  boost::asio::co_spawn(context, doubled(works),
                        [&got](const std::exception_ptr& thrown, Result<int> result) {
                          // An exception that leaves the coroutine arrives here as a pointer;
                          // rethrown, it comes out of `context.run()` below.
                          if (thrown) {
                            std::rethrow_exception(thrown);
                          }
                          got = std::move(result);
                        });
  // Runs the coroutine and its handler on this thread and returns once no work is left, so `got`
  // outlives the handler's reference to it.
  context.run();
  return got;
}

TEST(AsioAwaitable, PassesUpTheErrorOrGivesTheValue) {
  // `parse` gives 21, which `doubled` turns into 42.
  EXPECT_THAT(run(true), error_chain::HasValue(42));
  const Result<int> failed = run(false);
  ASSERT_THAT(failed, error_chain::HasMessage("failure: asio"));
  EXPECT_THAT(error_chain::render(failed.error()),
              testing::HasSubstr("passed up at " + std::string(__FILE__) + ":" +
                                 std::to_string(passed_up_line)));
}

}  // namespace
