// Expects: pass_its_error_as_result_dot_error
// SPDX-License-Identifier: BSL-1.0

#include "case.hpp"

// Initializes an error from a whole Result instead of from the error it holds.
int main() {
  const field_errors::CustomError record{"Test1"};
  const error_chain::Result<int> failed = record;
  const error_chain::AnyError error = failed;
  return error ? 0 : 1;
}
