// SPDX-License-Identifier: BSL-1.0
// AnyError: no error until given one, what a held cause keeps alive, and a
// message appended to the caller's buffer.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "error_chain/any_error.hpp"
#include "error_chain/render.hpp"
#include "error_chain/result.hpp"
#include "error_chain/wrap.hpp"
#include "number_loading.hpp"

// The checked build (checked_result_test) compiles this file again for the
// one test here whose error comes out of a Result; the checked mode changes
// nothing in the others, which hold no Result.
#ifndef ERROR_CHAIN_CHECKED
#include "chain_of.hpp"
#include "field_errors.hpp"
#endif

namespace {

using error_chain::Result;
using testing_loads::load;

#ifndef ERROR_CHAIN_CHECKED
using error_chain::AnyError;
using error_chain::wrap;
using field_errors::CustomError;
using testing_chains::chain_of;

TEST(AnyError, HoldsNoneUntilGivenAnError) {
  const AnyError none;
  EXPECT_FALSE(none);
  EXPECT_EQ(none.Error(), "");
  EXPECT_EQ(none, AnyError());

  const AnyError record = CustomError{"Test1"};
  EXPECT_TRUE(record);
  EXPECT_EQ(record.Error(), "missing field: Test1");
  EXPECT_FALSE(record.cause());
  EXPECT_EQ(AnyError(record), record);
}

TEST(AnyError, AssigningAnErrorThatTheOldOneHoldsKeepsIt) {
  AnyError chain = chain_of(3, CustomError{"Test1"});
  chain = chain.cause();
  EXPECT_EQ(chain.Error(), "layer layer missing field: Test1");
  AnyError moved = chain_of(2, CustomError{"Test1"});
  moved = moved.cause().cause();
  EXPECT_EQ(moved.Error(), "missing field: Test1");
}

// Whether any copy of a value made with a token is still alive.
struct Alive {
  std::weak_ptr<int> token;
  [[nodiscard]] bool operator()() const { return !token.expired(); }
};

// A user error that continues the chain and shows when the last copy of it
// is gone.
struct Probe {
  std::shared_ptr<int> token = std::make_shared<int>();
  AnyError reason;
  std::string name = "probe";

  [[nodiscard]] std::string Error() const { return name; }
  [[nodiscard]] const AnyError& cause() const { return reason; }
  [[nodiscard]] Alive alive() const { return Alive{token}; }
};

TEST(AnyError, AHeldCauseKeepsAliveOnlyItselfAndWhatLiesBelow) {
  Probe bottom;
  const Alive bottom_alive = bottom.alive();
  Probe middle{std::make_shared<int>(), wrap("low %w", std::move(bottom))};
  const Alive middle_alive = middle.alive();
  AnyError chain = wrap("top %w", std::move(middle));

  const AnyError low = chain.cause().cause();
  ASSERT_EQ(low.Error(), "low probe");
  chain = AnyError();
  EXPECT_FALSE(middle_alive());
  EXPECT_TRUE(bottom_alive());
  EXPECT_EQ(low.Error(), "low probe");
}

#endif

TEST(AppendMessage, ReusesTheCallersBuffer) {
  const Result<int> loaded = load("c.conf", {"z"});
  std::string line = "error: ";
  loaded.error().append_message(line);
  EXPECT_EQ(line, "error: loading c.conf: line 1: bad number 'z'");
  std::string log;
  error_chain::append_render(loaded.error(), log);
  EXPECT_EQ(log, error_chain::render(loaded.error()));
}

}  // namespace
