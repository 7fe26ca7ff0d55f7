// SPDX-License-Identifier: BSL-1.0
// The load benchmark's workload with abseil's StatusOr, as its users write it:
// a status with a message prefixed at each level, and the bad number marked
// by a payload that each level carries up.

#include <absl/status/status.h>
#include <absl/status/statusor.h>
#include <absl/strings/cord.h>
#include <absl/strings/str_cat.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "load_workload.hpp"

namespace {

// Debian's abseil has a string_view of its own.
constexpr absl::string_view bad_number_url = "type.example.com/load.BadNumber";

absl::string_view view(std::string_view text) { return {text.data(), text.size()}; }

// `status` with `prefix` before its message, its payloads kept.
absl::Status with_prefix(const absl::Status& status, absl::string_view prefix) {
  absl::Status prefixed(status.code(), absl::StrCat(prefix, status.message()));
  status.ForEachPayload([&prefixed](absl::string_view url, const absl::Cord& payload) {
    prefixed.SetPayload(url, payload);
  });
  return prefixed;
}

[[gnu::noinline]] absl::StatusOr<int> parse_number(std::string_view text) {
  int number = 0;
  if (!load_workload::digits_to_number(text, number)) {
    absl::Status status = absl::InvalidArgumentError(absl::StrCat("bad number '", view(text), "'"));
    status.SetPayload(bad_number_url, absl::Cord(view(text)));
    return status;
  }
  return number;
}

[[gnu::noinline]] absl::StatusOr<int> parse_line(std::string_view line, int at) {
  absl::StatusOr<int> number = parse_number(line);
  if (!number.ok()) {
    return with_prefix(number.status(), absl::StrCat("line ", at, ": "));
  }
  return *number * 2;
}

[[gnu::noinline]] absl::StatusOr<std::int64_t> load(const std::vector<std::string>& all) {
  std::int64_t sum = 0;
  int at = 0;
  for (const std::string& line : all) {
    absl::StatusOr<int> value = parse_line(line, ++at);
    if (!value.ok()) {
      return with_prefix(value.status(),
                         absl::StrCat("loading ", view(load_workload::file_name), ": "));
    }
    sum += *value;
  }
  return sum;
}

bool run(const std::vector<std::string>& all) {
  const absl::StatusOr<std::int64_t> loaded = load(all);
  if (!loaded.ok()) {
    benchmark::DoNotOptimize(loaded.status().GetPayload(bad_number_url).has_value());
    benchmark::DoNotOptimize(loaded.status().ToString());
    return false;
  }
  benchmark::DoNotOptimize(*loaded);
  return true;
}

// Registered at start-up, as Google Benchmark's own macros do.
const bool registered = [] {  // NOLINT(cert-err58-cpp)
  load_workload::register_approach("abseil_statusor", run, sizeof(absl::StatusOr<int>));
  return true;
}();

}  // namespace
