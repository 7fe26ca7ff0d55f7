// Expects: format_directive_w_takes_no_flag_width_or_precision
// SPDX-License-Identifier: BSL-1.0

#include "case.hpp"

// The record is a valid operand for %w, so only the width 5 is rejected.
int main() {
  const field_errors::CustomError record{"Test1"};
  return error_chain::wrap("%5w", record) ? 0 : 1;
}
