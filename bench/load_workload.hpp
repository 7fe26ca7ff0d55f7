// SPDX-License-Identifier: BSL-1.0
// The input and the number parsing that every approach of the load benchmark
// shares, so that the rows differ only in how they report errors.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace load_workload {

inline constexpr std::size_t lines_per_load = 1000;
inline constexpr std::string_view file_name = "settings.conf";

// A load's lines: all numbers, or a bad one first.
inline std::vector<std::string> lines(bool failing) {
  std::vector<std::string> all(lines_per_load, "12345");
  if (failing) {
    all.front() = "12x45";
  }
  return all;
}

// Digits to a number; false at the first byte that is not a digit.
inline bool digits_to_number(std::string_view text, int& number) {
  number = 0;
  for (const char digit : text) {
    if (digit < '0' || digit > '9') {
      return false;
    }
    number = number * 10 + (digit - '0');
  }
  return !text.empty();
}

// A load as one approach runs it: true when it succeeds.
using Run = bool (*)(const std::vector<std::string>&);

// Registers the two rows of one approach, `load_ok/NAME` and
// `load_failing/NAME`, with the size of its result of an int.
void register_approach(const char* name, Run run, std::size_t result_size);

}  // namespace load_workload
