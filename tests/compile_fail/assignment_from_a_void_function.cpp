// Expects: return-statement with a value|void function [^ ]* must not return a value
// Expects: the enclosing function must return a Result
// SPDX-License-Identifier: BSL-1.0

#include "case.hpp"

namespace {
void assign_in_void(const error_chain::Result<int>& failed) {
  ERROR_CHAIN_TRY_ASSIGN(const int value, failed);
  static_cast<void>(value);
}
}  // namespace

int main() {
  const field_errors::CustomError record{"Test1"};
  assign_in_void(record);
  return 0;
}
