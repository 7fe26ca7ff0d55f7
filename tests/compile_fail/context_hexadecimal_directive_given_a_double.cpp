// Expects: format_directive_x_needs_an_integer_operand
// SPDX-License-Identifier: BSL-1.0

#include "case.hpp"

// Adds context to a failed result, handing a double to the hexadecimal directive.
int main() {
  const field_errors::CustomError record{"Test1"};
  const error_chain::Result<int> failed = record;
  return failed.wrap_error("code %x: %w", 1.5).has_value() ? 0 : 1;
}
