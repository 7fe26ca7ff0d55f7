// Expects: keep_the_chain_in_a_variable
// SPDX-License-Identifier: BSL-1.0

#include "case.hpp"

// Searches the chain of a moved-from Result, whose error counts as a temporary.
int main() {
  const field_errors::CustomError record{"Test1"};
  const error_chain::Result<int> failed = record;
  return error_chain::first_in_chain<field_errors::CustomError>(std::move(failed).error()) ? 0 : 1;
}
