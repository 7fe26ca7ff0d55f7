// Expects: enclosing function, which must return a Result
// SPDX-License-Identifier: BSL-1.0

#include "case.hpp"

int main() {
  const field_errors::CustomError record{"Test1"};
  const error_chain::Result<int> failed = record;
  ERROR_CHAIN_TRY(failed);
  return 0;
}
