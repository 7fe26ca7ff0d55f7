// SPDX-License-Identifier: BSL-1.0
#include <gtest/gtest.h>

#include <string>

#include "error_chain/any_error.hpp"
#include "error_chain/render.hpp"
#include "error_chain/wrap.hpp"
#include "field_errors.hpp"

namespace {

using error_chain::AnyError;
using error_chain::render;
using error_chain::wrap;
using field_errors::CustomError;

// An error of the user's that continues the chain.
struct Retry {
  int attempts;
  AnyError reason;
  [[nodiscard]] std::string Error() const {
    return error_chain::format("gave up after %d attempts: %s", attempts, reason.Error());
  }
  [[nodiscard]] const AnyError& cause() const { return reason; }
};

TEST(Render, ShowsOneErrorALineOutermostFirstWithWhereItWasMade) {
  const std::string file = __FILE__;
  const int first_line = __LINE__ + 1;
  const AnyError record = CustomError{"Test1"};
  const AnyError read = wrap("reading %s: %w (%d%%)", "a.toml", record, 50);
  const AnyError sync = wrap("sync: %w", Retry{3, read});
  const auto at = [&file](int line) { return " at " + file + ":" + std::to_string(line) + "\n"; };
  // The retry's message ends with its cause's, so it shows its own part.
  EXPECT_EQ(render(sync), "sync: %w" + at(first_line + 2) + "gave up after 3 attempts: %w" +
                              at(first_line + 2) + "reading a.toml: %w (50%)" + at(first_line + 1) +
                              "missing field: Test1" + at(first_line));
}

TEST(Render, OfNoErrorIsEmpty) { EXPECT_EQ(render(AnyError()), ""); }

}  // namespace
