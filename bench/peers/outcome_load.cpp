// SPDX-License-Identifier: BSL-1.0
// The load benchmark's workload with Boost.Outcome, as its users write it: a
// result of a small error record (a code and the fields that locate it),
// passed up level by level, each filling in its field (`unchecked`, as the
// code tests before it reads); the caller formats the message from the fields.

#include <benchmark/benchmark.h>
#include <boost/outcome.hpp>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "load_workload.hpp"

namespace outcome = boost::outcome_v2;

namespace {

enum class Code { bad_number };

struct LoadError {
  Code code = Code::bad_number;
  int line = 0;
  std::string_view file;
  std::array<char, 16> text{};
};

[[gnu::noinline]] outcome::unchecked<int, LoadError> parse_number(std::string_view text) {
  int number = 0;
  if (!load_workload::digits_to_number(text, number)) {
    LoadError error;
    text.copy(error.text.data(), std::min(text.size(), error.text.size() - 1));
    return error;
  }
  return number;
}

[[gnu::noinline]] outcome::unchecked<int, LoadError> parse_line(std::string_view line, int at) {
  auto number = parse_number(line);
  if (!number) {
    LoadError error = number.error();
    error.line = at;
    return error;
  }
  return number.value() * 2;
}

[[gnu::noinline]] outcome::unchecked<std::int64_t, LoadError> load(
    const std::vector<std::string>& all) {
  std::int64_t sum = 0;
  int at = 0;
  for (const std::string& line : all) {
    auto value = parse_line(line, ++at);
    if (!value) {
      LoadError error = value.error();
      error.file = load_workload::file_name;
      return error;
    }
    sum += value.value();
  }
  return sum;
}

bool run(const std::vector<std::string>& all) {
  const auto loaded = load(all);
  if (!loaded) {
    const LoadError& error = loaded.error();
    std::array<char, 128> message{};
    // As its users write it, with snprintf.
    // NOLINTNEXTLINE(*-vararg,cert-err33-c)
    std::snprintf(message.data(), message.size(), "loading %.*s: line %d: bad number '%s'",
                  static_cast<int>(error.file.size()), error.file.data(), error.line,
                  error.text.data());
    benchmark::DoNotOptimize(error.code == Code::bad_number);
    benchmark::DoNotOptimize(std::string(message.data()));
    return false;
  }
  benchmark::DoNotOptimize(loaded.value());
  return true;
}

// Registered at start-up, as Google Benchmark's own macros do.
const bool registered = [] {  // NOLINT(cert-err58-cpp)
  load_workload::register_approach("boost_outcome", run,
                                   sizeof(outcome::unchecked<int, LoadError>));
  return true;
}();

}  // namespace
