// Expects: a Result<void> holds no value to match
// SPDX-License-Identifier: BSL-1.0
// HasValue(inner) on a Result<void> must not build: there is no value for
// `inner` to match, and a test written for Result<bool> would go on passing
// after the function became Result<void>.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "error_chain/gtest.hpp"
#include "error_chain/result.hpp"

int main() {
  const error_chain::Result<void> saved;
  return testing::Matches(error_chain::HasValue(false))(saved) ? 0 : 1;
}
