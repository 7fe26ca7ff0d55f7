// SPDX-License-Identifier: BSL-1.0
// The load workload's Result row on its own, as its users write it, with a
// check that joins two errors and a log line that renders one: what it costs
// to compile, and how large its object is, next to expected_row.cpp.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "error_chain/find_in_chain.hpp"
#include "error_chain/join.hpp"
#include "error_chain/render.hpp"
#include "error_chain/result.hpp"
#include "load_workload.hpp"

namespace {

struct BadNumber {
  std::string text;
  [[nodiscard]] std::string Error() const { return "bad number '" + text + "'"; }
};

error_chain::Result<int> parse_number(std::string_view text) {
  int number = 0;
  if (!load_workload::digits_to_number(text, number)) {
    return BadNumber{std::string(text)};
  }
  return number;
}

error_chain::Result<int> parse_line(std::string_view line, int at) {
  ERROR_CHAIN_TRY_ASSIGN(const int number, parse_number(line).wrap_error("line %d: %w", at));
  return number * 2;
}

error_chain::Result<std::int64_t> load(const std::vector<std::string>& all) {
  std::int64_t sum = 0;
  int at = 0;
  for (const std::string& line : all) {
    ERROR_CHAIN_TRY_ASSIGN(
        const int value,
        parse_line(line, ++at).wrap_error("loading %s: %w", load_workload::file_name));
    sum += value;
  }
  return sum;
}

}  // namespace

// The sum, or the bad number's text and the whole message.
std::string run_load(const std::vector<std::string>& all) {
  const error_chain::Result<std::int64_t> loaded = load(all);
  if (!loaded) {
    const BadNumber* bad = error_chain::first_in_chain<BadNumber>(loaded.error());
    return (bad != nullptr ? bad->text : std::string()) + loaded.error().Error();
  }
  return std::to_string(*loaded);
}

// Both lines checked, every failure kept, and what failed as a log shows it.
std::string check_two(const std::vector<std::string>& all) {
  const error_chain::AnyError failed =
      error_chain::join(parse_number(all.front()).error(), parse_number(all.back()).error());
  return error_chain::render(failed);
}
