// Expects: format_literal_holds_a_nul_byte
// SPDX-License-Identifier: BSL-1.0

#include "case.hpp"

int main() {
  const field_errors::CustomError record{"Test1"};
  return error_chain::wrap("ctx\0 %w", record) ? 0 : 1;
}
