// Expects: format_directive_w_is_for_wrap_formats_only
// SPDX-License-Identifier: BSL-1.0

#include "case.hpp"

// The operand is a valid error, so only the %w in format is rejected.
int main() {
  const field_errors::CustomError record{"Test1"};
  return error_chain::format("field: %w", record).empty() ? 1 : 0;
}
