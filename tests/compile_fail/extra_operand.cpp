// Expects: format_has_more_operands_than_directives
// SPDX-License-Identifier: BSL-1.0

#include "case.hpp"

int main() {
  const std::string path = "a.toml";
  return error_chain::format("%s", path, path).empty() ? 1 : 0;
}
