// Expects: return-statement with a value|void function [^ ]* must not return a value
// Expects: the enclosing function must return a Result
// SPDX-License-Identifier: BSL-1.0

#include "case.hpp"

namespace {
void pass_up_from_void(const error_chain::Result<int>& failed) { ERROR_CHAIN_TRY(failed); }
}  // namespace

int main() {
  const field_errors::CustomError record{"Test1"};
  pass_up_from_void(record);
  return 0;
}
