// Expects: format_has_more_directives_than_operands
// SPDX-License-Identifier: BSL-1.0

#include "case.hpp"

// Formats two text directives with a single operand, leaving the second unfilled.
int main() {
  const std::string path = "a.toml";
  return error_chain::format("%s and %s", path).empty() ? 1 : 0;
}
