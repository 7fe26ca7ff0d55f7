// SPDX-License-Identifier: BSL-1.0
// Chains thrown as exceptions: caught whole, with the message as `what()`,
// and copied without a throw.

#include <gtest/gtest.h>

#include <type_traits>

#include "caught_exception.hpp"
#include "error_chain/any_error.hpp"
#include "error_chain/error_exception.hpp"
#include "error_chain/result.hpp"
#include "error_chain/wrap.hpp"
#include "samples.hpp"

// An exception is copied as it is thrown and caught: a copy that could throw
// would end the program.
static_assert(std::is_nothrow_copy_constructible_v<error_chain::ErrorException>);
static_assert(std::is_nothrow_copy_constructible_v<error_chain::bad_result_access>);

namespace {

using error_chain::AnyError;
using testing_exceptions::Caught;
using testing_exceptions::caught;
using testing_samples::Missing;

TEST(Exception, AThrownChainIsCaughtWholeWithItsTypedCause) {
  const AnyError chain = error_chain::wrap("sync: %w", Missing{"port"});
  const Caught<error_chain::ErrorException> thrown =
      caught<error_chain::ErrorException>([&] { error_chain::throw_error(chain); });
  ASSERT_TRUE(thrown.copy.has_value());
  EXPECT_STREQ(thrown.copy->what(), "sync: missing port");
  EXPECT_EQ(thrown.copy->error(), chain);
}

}  // namespace
