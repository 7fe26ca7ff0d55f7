// Expects: initializer list
// SPDX-License-Identifier: BSL-1.0

#include "case.hpp"

int main() {
  const field_errors::CustomError record{"Test1"};
  const error_chain::Result<int> failed = record;
  auto check = [&] { ERROR_CHAIN_TRY(failed); };
  check();
  return 0;
}
