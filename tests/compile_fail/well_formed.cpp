// Expects: no diagnostic
// SPDX-License-Identifier: BSL-1.0

#include "case.hpp"

// Uses wrap, wrap_error and format in accepted forms, each error wrapping an earlier one, and
// returns 0 when the checks pass.
int main() {
  const field_errors::CustomError record{"Test1"};
  const std::string path = "a.toml";
  // %% is an escape that takes no operand, so record goes to %w.
  const error_chain::AnyError wrapped = error_chain::wrap("Test3 %w (100%%)", record);
  const error_chain::AnyError context = error_chain::wrap("%s, try %d: %w", path, 2, wrapped);
  // Six characters of text and the terminating null fill the array exactly.
  static constexpr char exact[7] = "ctx %w";
  const error_chain::AnyError from_array = error_chain::wrap(exact, context);
  const error_chain::Result<int> failed = record;
  const error_chain::Result<int> wrapped_result = failed.wrap_error("at %s, try %d: %w", path, 2);
  if (wrapped_result.has_value()) {
    return 1;
  }
  const error_chain::AnyError hexadecimal = error_chain::wrap("code %x: %w", 0x1F, record);
  if (!hexadecimal) {
    return 1;
  }
  // By printf rules, %05d turns -1 into -0001.
  const std::string numbers = error_chain::format("%-5s|%05d|%08.3f|%.0e|%g|%3c|%s", "a", -1, 2.5,
                                                  1e3, 0.5F, 'c', std::filesystem::path("p"));
  if (numbers.empty()) {
    return 1;
  }
  return error_chain::format("%s %d", from_array.Error(), 1).empty() ? 1 : 0;
}
