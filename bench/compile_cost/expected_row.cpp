// SPDX-License-Identifier: BSL-1.0
// result_row.cpp's logic with std::expected<T, std::string> and nothing of
// the layer, as its users write it: the reference for its compile time and
// object size. Needs a standard library with <expected> (C++23).

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "load_workload.hpp"

namespace {

template <class T>
using Expected = std::expected<T, std::string>;

Expected<int> parse_number(std::string_view text) {
  int number = 0;
  if (!load_workload::digits_to_number(text, number)) {
    return std::unexpected("bad number '" + std::string(text) + "'");
  }
  return number;
}

Expected<int> parse_line(std::string_view line, int at) {
  Expected<int> number = parse_number(line);
  if (!number) {
    return std::unexpected("line " + std::to_string(at) + ": " + number.error());
  }
  return *number * 2;
}

Expected<std::int64_t> load(const std::vector<std::string>& all) {
  std::int64_t sum = 0;
  int at = 0;
  for (const std::string& line : all) {
    Expected<int> value = parse_line(line, ++at);
    if (!value) {
      return std::unexpected("loading " + std::string(load_workload::file_name) + ": " +
                             value.error());
    }
    sum += *value;
  }
  return sum;
}

}  // namespace

// The sum, or the whole message.
std::string run_load(const std::vector<std::string>& all) {
  const Expected<std::int64_t> loaded = load(all);
  if (!loaded) {
    return loaded.error();
  }
  return std::to_string(*loaded);
}

// Both lines checked, every failure kept, and what failed as a log shows it.
std::string check_two(const std::vector<std::string>& all) {
  const Expected<int> first = parse_number(all.front());
  const Expected<int> second = parse_number(all.back());
  std::string failed;
  for (const Expected<int>* checked : {&first, &second}) {
    if (!checked->has_value()) {
      failed += checked->error() + "\n";
    }
  }
  return failed;
}
