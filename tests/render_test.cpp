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
  const int line = __LINE__;
  const AnyError record = CustomError{"Test1"};
  const AnyError read = wrap("reading %s: %w (%d%%)", "a.toml", record, 50);
  const AnyError sync = wrap("sync: %w", Retry{3, read});
  const auto at = [&file, line](int offset) {
    return " at " + file + ":" + std::to_string(line + offset) + "\n";
  };
  EXPECT_EQ(render(sync), "sync: %w" + at(3) +
                              "gave up after 3 attempts: reading a.toml: missing field: Test1 "
                              "(50%)" +
                              at(3) + "reading a.toml: %w (50%)" + at(2) +
                              "missing field: Test1" + at(1));
}

TEST(Render, OfNoErrorIsEmpty) { EXPECT_EQ(render(AnyError()), ""); }

}  // namespace
