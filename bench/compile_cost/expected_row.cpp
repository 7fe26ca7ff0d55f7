// SPDX-License-Identifier: BSL-1.0
// The load workload with std::expected<T, AnyError> in place of Result, as
// its users write it: the reference for result_row.cpp's compile time and
// object size. Needs a standard library with <expected> (C++23).

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "error_chain/any_error.hpp"
#include "error_chain/find_in_chain.hpp"
#include "error_chain/wrap.hpp"
#include "load_workload.hpp"

namespace {

using error_chain::AnyError;

struct BadNumber {
  std::string text;
  [[nodiscard]] std::string Error() const { return "bad number '" + text + "'"; }
};

std::expected<int, AnyError> parse_number(std::string_view text) {
  int number = 0;
  if (!load_workload::digits_to_number(text, number)) {
    return std::unexpected(AnyError(BadNumber{std::string(text)}));
  }
  return number;
}

std::expected<int, AnyError> parse_line(std::string_view line, int at) {
  std::expected<int, AnyError> number = parse_number(line);
  if (!number) {
    return std::unexpected(error_chain::wrap("line %d: %w", at, std::move(number).error()));
  }
  return *number * 2;
}

std::expected<std::int64_t, AnyError> load(const std::vector<std::string>& all) {
  std::int64_t sum = 0;
  int at = 0;
  for (const std::string& line : all) {
    std::expected<int, AnyError> value = parse_line(line, ++at);
    if (!value) {
      return std::unexpected(
          error_chain::wrap("loading %s: %w", load_workload::file_name, std::move(value).error()));
    }
    sum += *value;
  }
  return sum;
}

}  // namespace

// The sum, or the bad number's text and the whole message.
std::string run_load(const std::vector<std::string>& all) {
  const std::expected<std::int64_t, AnyError> loaded = load(all);
  if (!loaded) {
    const BadNumber* bad = error_chain::first_in_chain<BadNumber>(loaded.error());
    return (bad != nullptr ? bad->text : std::string()) + loaded.error().Error();
  }
  return std::to_string(*loaded);
}
