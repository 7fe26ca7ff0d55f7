// Expects: names its causes through either
// SPDX-License-Identifier: BSL-1.0

#include "case.hpp"

namespace {
struct BothCauses {
  error_chain::AnyError reason;
  [[nodiscard]] std::string Error() const { return "both"; }
  [[nodiscard]] const error_chain::AnyError& cause() const { return reason; }
  [[nodiscard]] std::span<const error_chain::AnyError> causes() const { return {&reason, 1}; }
};
}  // namespace

int main() { return error_chain::AnyError(BothCauses{}) ? 0 : 1; }
