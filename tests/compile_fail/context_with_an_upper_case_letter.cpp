// Expects: format_directive_not_supported.*'X'
// SPDX-License-Identifier: BSL-1.0

#include "case.hpp"

// Adds context with an upper-case X, given an integer so that only the letter is wrong.
int main() {
  const field_errors::CustomError record{"Test1"};
  const error_chain::Result<int> failed = record;
  return failed.wrap_error("at %X: %w", 3).has_value() ? 0 : 1;
}
