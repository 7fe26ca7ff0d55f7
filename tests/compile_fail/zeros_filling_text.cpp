// Expects: format_flag_0_is_for_numbers
// SPDX-License-Identifier: BSL-1.0

#include "case.hpp"

int main() {
  const std::string path = "a.toml";
  return error_chain::format("%05s", path).empty() ? 1 : 0;
}
