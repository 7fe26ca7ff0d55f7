// Expects: constant expression
// SPDX-License-Identifier: BSL-1.0

#include "case.hpp"

int main() {
  char runtime_format[] = "field: %s";
  return error_chain::format(runtime_format, "it").empty() ? 1 : 0;
}
