// Expects: format_directive_s_needs_a_text_operand
// SPDX-License-Identifier: BSL-1.0

#include "case.hpp"

// The record is an error, which %w accepts but %s does not.
int main() {
  const field_errors::CustomError record{"Test1"};
  return error_chain::wrap("Test3 %s", record) ? 0 : 1;
}
