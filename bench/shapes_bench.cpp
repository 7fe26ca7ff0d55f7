// SPDX-License-Identifier: BSL-1.0
// Call shapes other than the load's, each written as a user writes it and
// next to a floor of return codes written the same way, so that a success
// path that the inliner leaves out of line in one shape shows here even when
// the load's shape is fast:
//   - two_numbers: a line parser takes two numbers from `Result<int>`
//     functions, each with `wrap_error("line %d: %w", at)` and
//     `ERROR_CHAIN_TRY_ASSIGN`; the loader wraps each line's
//     `Result<Entry>` with the file name and sums.
//   - five_levels: a `Result` of a small struct passed up through five
//     levels by `ERROR_CHAIN_TRY_ASSIGN`, each level changing it; the top
//     wraps it once.
//   - validator: `Result<void>` checks of three fields of a record, taken
//     with `ERROR_CHAIN_TRY`; the loader wraps the record's index.
// Rows: shape_ok/SHAPE/APPROACH (every item passes; the time is per item),
// shape_failing/SHAPE/APPROACH (the first item fails; the time is per run,
// with the heap allocations of one failing run after another). Each failing
// run searches its error by type and takes its message, as a caller would.
// Every level is a real call. Where a floor's out-parameters let the
// compiler keep values in registers, which no type returned by value with a
// destructor can, the `expected` rows (expected_shapes.cpp) show what
// `std::expected<T, std::string>` written the same way costs.

#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "error_chain/find_in_chain.hpp"
#include "error_chain/result.hpp"
#include "load_workload.hpp"
#include "shapes.hpp"

namespace {

using error_chain::Result;
using load_workload::digits_to_number;
using load_workload::file_name;
using shapes::Entry;
using shapes::Point;
using shapes::Record;

// Written as C code is: snprintf, whose count nobody reads, and buffers that
// only an error fills.
// NOLINTBEGIN(*-vararg,cert-err33-c,*-member-init)
constexpr std::size_t message_size = 256;
using Message = std::array<char, message_size>;

// The typed cause at the bottom of every failing run.
struct BadNumber {
  std::string text;
  [[nodiscard]] std::string Error() const { return "bad number '" + text + "'"; }
};

// ---- two_numbers ----------------------------------------------------------------------

[[gnu::noinline]] bool floor_number(std::string_view text, int& number, char* message) {
  if (!digits_to_number(text, number)) {
    std::snprintf(message, message_size, "bad number '%.*s'", static_cast<int>(text.size()),
                  text.data());
    return false;
  }
  return true;
}

[[gnu::noinline]] bool floor_entry(std::string_view line, int at, Entry& entry, char* message) {
  const std::size_t colon = line.find(':');
  Message inner;
  if (!floor_number(line.substr(0, colon), entry.key, inner.data())) {
    std::snprintf(message, message_size, "line %d: %.200s", at, inner.data());
    return false;
  }
  if (!floor_number(line.substr(colon + 1), entry.value, inner.data())) {
    std::snprintf(message, message_size, "line %d: %.200s", at, inner.data());
    return false;
  }
  return true;
}

[[gnu::noinline]] bool floor_entries(const std::vector<std::string>& all, std::int64_t& sum,
                                     char* message) {
  sum = 0;
  int at = 0;
  for (const std::string& line : all) {
    Message inner;
    Entry entry{};
    if (!floor_entry(line, ++at, entry, inner.data())) {
      std::snprintf(message, message_size, "reading %.*s: %.200s",
                    static_cast<int>(file_name.size()), file_name.data(), inner.data());
      return false;
    }
    sum += entry.key + entry.value;
  }
  return true;
}

[[gnu::noinline]] Result<int> result_number(std::string_view text) {
  int number = 0;
  if (!digits_to_number(text, number)) {
    return BadNumber{std::string(text)};
  }
  return number;
}

[[gnu::noinline]] Result<Entry> result_entry(std::string_view line, int at) {
  const std::size_t colon = line.find(':');
  ERROR_CHAIN_TRY_ASSIGN(const int key,
                         result_number(line.substr(0, colon)).wrap_error("line %d: %w", at));
  ERROR_CHAIN_TRY_ASSIGN(const int value,
                         result_number(line.substr(colon + 1)).wrap_error("line %d: %w", at));
  return Entry{key, value};
}

[[gnu::noinline]] Result<std::int64_t> result_entries(const std::vector<std::string>& all) {
  std::int64_t sum = 0;
  int at = 0;
  for (const std::string& line : all) {
    ERROR_CHAIN_TRY_ASSIGN(const Entry entry,
                           result_entry(line, ++at).wrap_error("reading %s: %w", file_name));
    sum += entry.key + entry.value;
  }
  return sum;
}

// ---- five_levels ----------------------------------------------------------------------

[[gnu::noinline]] bool floor_level0(std::string_view text, Point& point, char* message) {
  int number = 0;
  if (!floor_number(text, number, message)) {
    return false;
  }
  point = {number, 1};
  return true;
}

// Each level asks the one below and changes what it gets.
template <int Level>
[[gnu::noinline]] bool floor_level(std::string_view text, Point& point, char* message) {
  bool passed = false;
  if constexpr (Level == 1) {
    passed = floor_level0(text, point, message);
  } else {
    passed = floor_level<Level - 1>(text, point, message);
  }
  if (!passed) {
    return false;
  }
  point.y += Level;
  return true;
}

[[gnu::noinline]] bool floor_points(const std::vector<std::string>& all, std::int64_t& sum,
                                    char* message) {
  sum = 0;
  for (const std::string& text : all) {
    Message inner;
    Point point{};
    if (!floor_level<4>(text, point, inner.data())) {
      std::snprintf(message, message_size, "reading %.*s: %.200s",
                    static_cast<int>(file_name.size()), file_name.data(), inner.data());
      return false;
    }
    sum += point.x + point.y;
  }
  return true;
}

[[gnu::noinline]] Result<Point> result_level0(std::string_view text) {
  ERROR_CHAIN_TRY_ASSIGN(const int number, result_number(text));
  return Point{number, 1};
}

template <int Level>
[[gnu::noinline]] Result<Point> result_level(std::string_view text) {
  Point point{};
  if constexpr (Level == 1) {
    ERROR_CHAIN_TRY_ASSIGN(point, result_level0(text));
  } else {
    ERROR_CHAIN_TRY_ASSIGN(point, result_level<Level - 1>(text));
  }
  point.y += Level;
  return point;
}

[[gnu::noinline]] Result<std::int64_t> result_points(const std::vector<std::string>& all) {
  std::int64_t sum = 0;
  for (const std::string& text : all) {
    ERROR_CHAIN_TRY_ASSIGN(const Point point,
                           result_level<4>(text).wrap_error("reading %s: %w", file_name));
    sum += point.x + point.y;
  }
  return sum;
}

// ---- validator ------------------------------------------------------------------------

// A field out of its range.
struct OutOfRange {
  const char* field;
  int value;
  [[nodiscard]] std::string Error() const {
    return std::string(field) + " out of range: " + std::to_string(value);
  }
};

[[gnu::noinline]] bool floor_check(const char* field, int value, int low, int high, char* message) {
  if (value < low || value > high) {
    std::snprintf(message, message_size, "%s out of range: %d", field, value);
    return false;
  }
  return true;
}

[[gnu::noinline]] bool floor_record(const Record& record, char* message) {
  return floor_check("age", record.age, shapes::age_low, shapes::age_high, message) &&
         floor_check("height", record.height, shapes::height_low, shapes::height_high, message) &&
         floor_check("weight", record.weight, shapes::weight_low, shapes::weight_high, message);
}

[[gnu::noinline]] bool floor_records(const std::vector<Record>& all, char* message) {
  int at = 0;
  for (const Record& record : all) {
    Message inner;
    ++at;
    if (!floor_record(record, inner.data())) {
      std::snprintf(message, message_size, "record %d: %.200s", at, inner.data());
      return false;
    }
  }
  return true;
}

[[gnu::noinline]] Result<void> result_check(const char* field, int value, int low, int high) {
  if (value < low || value > high) {
    return OutOfRange{field, value};
  }
  return {};
}

[[gnu::noinline]] Result<void> result_record(const Record& record) {
  ERROR_CHAIN_TRY(result_check("age", record.age, shapes::age_low, shapes::age_high));
  ERROR_CHAIN_TRY(result_check("height", record.height, shapes::height_low, shapes::height_high));
  ERROR_CHAIN_TRY(result_check("weight", record.weight, shapes::weight_low, shapes::weight_high));
  return {};
}

[[gnu::noinline]] Result<void> result_records(const std::vector<Record>& all) {
  int at = 0;
  for (const Record& record : all) {
    ++at;
    ERROR_CHAIN_TRY(result_record(record).wrap_error("record %d: %w", at));
  }
  return {};
}

// NOLINTEND(*-vararg,cert-err33-c,*-member-init)

// ---- the runs -------------------------------------------------------------------------

// A floor run: true when it succeeds; on a failure, the message is read where
// it was written, and the failure itself stands in for the typed search.
template <class Input, auto Run>
bool floor_run(const Input& all) {
  Message message;
  if constexpr (requires(std::int64_t sum) { Run(all, sum, message.data()); }) {
    std::int64_t sum = 0;
    if (!Run(all, sum, message.data())) {
      benchmark::DoNotOptimize(std::string_view(message.data()));
      return false;
    }
    benchmark::DoNotOptimize(sum);
  } else {
    if (!Run(all, message.data())) {
      benchmark::DoNotOptimize(std::string_view(message.data()));
      return false;
    }
  }
  return true;
}

// A run of the layer's: true when it succeeds; on a failure, the error is
// searched for its typed cause and its message is taken.
template <class Cause, class Input, auto Run>
bool result_run(const Input& all) {
  const auto ran = Run(all);
  if (!ran.has_value()) {
    benchmark::DoNotOptimize(error_chain::first_in_chain<Cause>(ran.error()));
    benchmark::DoNotOptimize(ran.error().Error());
    return false;
  }
  shapes::keep_value(ran);
  return true;
}

using shapes::Lines;
using shapes::Records;

// Registered at start-up, as Google Benchmark's own macros do.
const bool registered = [] {  // NOLINT(cert-err58-cpp)
  using shapes::register_approach;
  register_approach<Lines>("two_numbers", "floor", shapes::two_number_lines,
                           floor_run<Lines, floor_entries>);
  register_approach<Lines>("two_numbers", "result", shapes::two_number_lines,
                           result_run<BadNumber, Lines, result_entries>);
  register_approach<Lines>("five_levels", "floor", shapes::point_texts,
                           floor_run<Lines, floor_points>);
  register_approach<Lines>("five_levels", "result", shapes::point_texts,
                           result_run<BadNumber, Lines, result_points>);
  register_approach<Records>("validator", "floor", shapes::records,
                             floor_run<Records, floor_records>);
  register_approach<Records>("validator", "result", shapes::records,
                             result_run<OutOfRange, Records, result_records>);
  return true;
}();

}  // namespace
