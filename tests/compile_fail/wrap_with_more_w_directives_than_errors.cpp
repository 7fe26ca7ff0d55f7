// Expects: format_has_more_directives_than_operands
// SPDX-License-Identifier: BSL-1.0

#include "case.hpp"

// The one record serves the first %w and leaves the second without an operand.
int main() {
  const field_errors::CustomError record{"Test1"};
  return error_chain::wrap("%w and %w", record) ? 0 : 1;
}
