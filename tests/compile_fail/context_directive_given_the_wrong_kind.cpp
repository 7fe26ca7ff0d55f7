// Expects: format_directive_d_needs_an_integer_operand
// SPDX-License-Identifier: BSL-1.0

#include "case.hpp"

// Adds context to a failed result, handing a string to the directive that takes an integer.
int main() {
  const field_errors::CustomError record{"Test1"};
  const std::string path = "a.toml";
  const error_chain::Result<int> failed = record;
  return failed.wrap_error("line %d: %w", path).has_value() ? 0 : 1;
}
