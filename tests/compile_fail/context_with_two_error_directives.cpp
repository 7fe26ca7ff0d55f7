// Expects: wrap_format_needs_exactly_one_w_directive
// SPDX-License-Identifier: BSL-1.0

#include "case.hpp"

// Adds context naming the error twice, though the result supplies just one.
int main() {
  const field_errors::CustomError record{"Test1"};
  const error_chain::Result<int> failed = record;
  return failed.wrap_error("%w and %w").has_value() ? 0 : 1;
}
