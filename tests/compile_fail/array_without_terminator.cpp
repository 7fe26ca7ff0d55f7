// Expects: format_literal_is_not_nul_terminated
// SPDX-License-Identifier: BSL-1.0

#include "case.hpp"

// Wraps an error with an array that six characters fill, leaving no room for a terminator.
int main() {
  const field_errors::CustomError record{"Test1"};
  static constexpr char unterminated[6] = {'c', 't', 'x', ' ', '%', 'w'};
  return error_chain::wrap(unterminated, record) ? 0 : 1;
}
