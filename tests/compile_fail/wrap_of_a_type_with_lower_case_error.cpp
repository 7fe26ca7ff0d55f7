// Expects: std::string Error[(][)] const
// SPDX-License-Identifier: BSL-1.0

#include "case.hpp"

namespace {
struct LowerCaseError {
  [[nodiscard]] std::string error() const { return "lower case"; }
};
}  // namespace

int main() { return error_chain::wrap("reading: %w", LowerCaseError{}) ? 0 : 1; }
