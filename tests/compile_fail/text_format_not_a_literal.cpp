// Expects: runtime_format[^ ]* is not usable in|non-constexpr variable [^ ]*runtime_format
// SPDX-License-Identifier: BSL-1.0

#include "case.hpp"

int main() {
  char runtime_format[] = "field: %s";
  return error_chain::format(runtime_format, "it").empty() ? 1 : 0;
}
