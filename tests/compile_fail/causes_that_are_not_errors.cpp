// Expects: an error type's `causes` must be callable as
// SPDX-License-Identifier: BSL-1.0

#include "case.hpp"

namespace {
struct CausesOfStrings {
  std::vector<std::string> names;
  [[nodiscard]] std::string Error() const { return "strings"; }
  [[nodiscard]] const std::vector<std::string>& causes() const { return names; }
};
}  // namespace

int main() { return error_chain::AnyError(CausesOfStrings{}) ? 0 : 1; }
