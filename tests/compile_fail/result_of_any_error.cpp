// Expects: a Result<AnyError> could not tell a value from an error
// SPDX-License-Identifier: BSL-1.0

#include "case.hpp"

int main() {
  const field_errors::CustomError record{"Test1"};
  const error_chain::Result<error_chain::AnyError> either = error_chain::AnyError(record);
  return either.has_value() ? 0 : 1;
}
