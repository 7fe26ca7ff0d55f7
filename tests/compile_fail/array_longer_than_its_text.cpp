// Expects: format_literal_holds_a_nul_byte
// SPDX-License-Identifier: BSL-1.0

#include "case.hpp"

// Wraps an error with a 16-byte array whose six characters leave surplus NULs inside it.
int main() {
  const field_errors::CustomError record{"Test1"};
  static constexpr char longer_than_its_text[16] = "ctx %w";
  return error_chain::wrap(longer_than_its_text, record) ? 0 : 1;
}
