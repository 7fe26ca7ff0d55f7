// Expects: an AnyError compares only with another AnyError
// SPDX-License-Identifier: BSL-1.0

#include "case.hpp"

int main() {
  const field_errors::CustomError record{"Test1"};
  return error_chain::wrap("%w", record) == record ? 0 : 1;
}
