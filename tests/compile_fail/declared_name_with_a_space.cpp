// Expects: declared name must not be empty, and may hold no spaces
// SPDX-License-Identifier: BSL-1.0

#include "case.hpp"

namespace {
struct SpacedName {
  static constexpr std::string_view error_name = "two words";
  [[nodiscard]] std::string Error() const { return "spaced"; }
};
}  // namespace

int main() { return error_chain::AnyError(SpacedName{}) ? 0 : 1; }
