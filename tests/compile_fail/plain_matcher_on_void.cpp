// Expects: no diagnostic
// SPDX-License-Identifier: BSL-1.0
// HasValue() without a matcher on a Result<void> builds: it asks only that
// there is no error.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "error_chain/gtest.hpp"
#include "error_chain/result.hpp"

int main() {
  const error_chain::Result<void> saved;
  return testing::Matches(error_chain::HasValue())(saved) ? 0 : 1;
}
