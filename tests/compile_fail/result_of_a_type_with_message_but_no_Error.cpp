// Expects: std::string Error[(][)] const
// SPDX-License-Identifier: BSL-1.0

#include "case.hpp"

namespace {
struct MessageOnly {
  [[nodiscard]] std::string message() const { return "message only"; }
};
}  // namespace

int main() {
  const error_chain::Result<int> failed = MessageOnly{};
  return failed.has_value() ? 0 : 1;
}
