// SPDX-License-Identifier: BSL-1.0
// A loader of numbered lines that passes each failure up with its context,
// for the tests of results and of the messages of the errors they hold.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "error_chain/result.hpp"

namespace testing_loads {

struct BadNumber {
  std::string text;
  [[nodiscard]] std::string Error() const { return "bad number '" + text + "'"; }
};

inline error_chain::Result<int> parse_number(std::string_view text) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
    return BadNumber{std::string(text)};
  }
  return std::stoi(std::string(text));
}

inline error_chain::Result<int> parse_line(std::string_view line, int number) {
  ERROR_CHAIN_TRY_ASSIGN(const int value, parse_number(line).wrap_error("line %d: %w", number));
  return value * 2;
}

inline error_chain::Result<int> load(std::string_view name,
                                     std::initializer_list<std::string_view> lines) {
  int sum = 0;
  int number = 0;
  for (const std::string_view line : lines) {
    ++number;
    int value = 0;
    ERROR_CHAIN_TRY_ASSIGN(value, parse_line(line, number).wrap_error("loading %s: %w", name));
    sum += value;
  }
  return sum;
}

}  // namespace testing_loads
