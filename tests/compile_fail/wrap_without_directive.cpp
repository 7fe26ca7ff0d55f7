// Expects: wrap_format_needs_a_w_directive
// SPDX-License-Identifier: BSL-1.0

#include "case.hpp"

int main() {
  const field_errors::CustomError record{"Test1"};
  return error_chain::wrap("Test3", record) ? 0 : 1;
}
