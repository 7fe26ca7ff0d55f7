// Expects: format_directive_w_needs_an_error_operand
// SPDX-License-Identifier: BSL-1.0

#include "case.hpp"

// The first %w gets an error, the second a std::string, which is not one.
int main() {
  const field_errors::CustomError record{"Test1"};
  const std::string path = "a.toml";
  return error_chain::wrap("%w and %w", record, path) ? 0 : 1;
}
