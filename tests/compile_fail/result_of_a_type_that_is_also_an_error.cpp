// Expects: both_a_value_and_an_error_so_write_in_place_or_AnyError
// SPDX-License-Identifier: BSL-1.0

#include "case.hpp"

// Initializes a Result whose value type is itself an error, so either reading would fit.
int main() {
  const field_errors::CustomError record{"Test1"};
  const error_chain::Result<field_errors::CustomError> either = record;
  return either.has_value() ? 0 : 1;
}
