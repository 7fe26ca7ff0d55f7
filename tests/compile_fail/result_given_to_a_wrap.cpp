// Expects: format_operand_is_a_Result_pass_its_error
// SPDX-License-Identifier: BSL-1.0

#include "case.hpp"

// Hands a whole Result to the wrapping directive instead of the error it holds.
int main() {
  const field_errors::CustomError record{"Test1"};
  const error_chain::Result<int> failed = record;
  return error_chain::wrap("again: %w", failed) ? 0 : 1;
}
