// SPDX-License-Identifier: BSL-1.0
// The shapes benchmark's `expected` rows: each shape written with
// `std::expected<T, std::string>` as its users write it, each level adding
// its context to the text on the way up. Built as C++23, where the standard
// library has `<expected>` (bench/CMakeLists.txt). The text is all there is
// of the error: a failing run reads it, and has no type to search.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "load_workload.hpp"
#include "shapes.hpp"

namespace {

using load_workload::digits_to_number;
using load_workload::file_name;
using shapes::Entry;
using shapes::Point;
using shapes::Record;

// Since only the text is the error type, a failure can pass between an Expected<int> and an
// Expected<Point> just by wrapping its text in std::unexpected again.
template <class T>
using Expected = std::expected<T, std::string>;

[[gnu::noinline]] Expected<int> expected_number(std::string_view text) {
  int number = 0;
  if (!digits_to_number(text, number)) {
    return std::unexpected("bad number '" + std::string(text) + "'");
  }
  return number;
}

// ---- two_numbers ----------------------------------------------------------------------

[[gnu::noinline]] Expected<Entry> expected_entry(std::string_view line, int at) {
  // The line is split without copying: "12:34" has its colon at 2, so the key is read from "12"
  // and the value from "34".
  const std::size_t colon = line.find(':');
  const Expected<int> key = expected_number(line.substr(0, colon));
  // The key is checked before the value is parsed, so a line with two bad numbers reports only the
  // key.
  if (!key) {
    return std::unexpected("line " + std::to_string(at) + ": " + key.error());
  }
  const Expected<int> value = expected_number(line.substr(colon + 1));
  if (!value) {
    return std::unexpected("line " + std::to_string(at) + ": " + value.error());
  }
  return Entry{*key, *value};
}

[[gnu::noinline]] Expected<std::int64_t> expected_entries(const std::vector<std::string>& all) {
  std::int64_t sum = 0;
  int at = 0;
  for (const std::string& line : all) {
    const Expected<Entry> entry = expected_entry(line, ++at);
    if (!entry) {
      return std::unexpected("reading " + std::string(file_name) + ": " + entry.error());
    }
    sum += entry->key + entry->value;
  }
  return sum;
}

// ---- five_levels ----------------------------------------------------------------------

[[gnu::noinline]] Expected<Point> expected_level0(std::string_view text) {
  const Expected<int> number = expected_number(text);
  if (!number) {
    // The value type changes from int to Point here, so the error can't be returned as it is; its
    // text is copied into a new result.
    return std::unexpected(number.error());
  }
  return Point{*number, 1};
}

// Level 4 calls 3, and so on down to expected_level0, each a real call because of noinline. On the
// way back each level adds its number to y: for the text "7", y goes 1, 2, 4, 7, 11, and the
// caller adds 7 + 11 = 18.
template <int Level>
[[gnu::noinline]] Expected<Point> expected_level(std::string_view text) {
  Expected<Point> point;
  // The branch must be chosen at compile time, or level 1 would instantiate level 0, then -1,
  // without end.
  if constexpr (Level == 1) {
    point = expected_level0(text);
  } else {
    point = expected_level<Level - 1>(text);
  }
  if (!point) {
    // Same type as the callee's result, so the text goes up unchanged, with no context added and
    // no copy of the string.
    return point;
  }
  point->y += Level;
  return point;
}

[[gnu::noinline]] Expected<std::int64_t> expected_points(const std::vector<std::string>& all) {
  std::int64_t sum = 0;
  for (const std::string& text : all) {
    const Expected<Point> point = expected_level<4>(text);
    if (!point) {
      return std::unexpected("reading " + std::string(file_name) + ": " + point.error());
    }
    sum += point->x + point->y;
  }
  return sum;
}

// ---- validator ------------------------------------------------------------------------

[[gnu::noinline]] Expected<void> expected_check(const char* field, int value, int low, int high) {
  // Both bounds are inclusive: with 1 and 10, the value 10 passes and 11 fails.
  if (value < low || value > high) {
    return std::unexpected(std::string(field) + " out of range: " + std::to_string(value));
  }
  // An empty initializer makes an Expected<void> that holds success.
  return {};
}

[[gnu::noinline]] Expected<void> expected_record(const Record& record) {
  // Fields are checked in the order age, height, weight, and the first failure returns at once, so
  // a record reports one bad field at most.
  if (Expected<void> checked = expected_check("age", record.age, shapes::age_low, shapes::age_high);
      !checked) {
    return checked;
  }
  if (Expected<void> checked =
          expected_check("height", record.height, shapes::height_low, shapes::height_high);
      !checked) {
    return checked;
  }
  return expected_check("weight", record.weight, shapes::weight_low, shapes::weight_high);
}

[[gnu::noinline]] Expected<void> expected_records(const std::vector<Record>& all) {
  int at = 0;
  for (const Record& record : all) {
    ++at;
    const Expected<void> checked = expected_record(record);
    // The first bad record ends the run; later ones are not checked.
    if (!checked) {
      return std::unexpected("record " + std::to_string(at) + ": " + checked.error());
    }
  }
  return {};
}

// ---- the runs -------------------------------------------------------------------------

template <class Input, auto Run>
bool expected_run(const Input& all) {
  // The result is an Expected of a sum or of void, depending on Run; both can be tested and hold a
  // text, so one body serves the three shapes.
  const auto ran = Run(all);
  if (!ran) {
    benchmark::DoNotOptimize(ran.error());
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
  // The shape's function is a template argument, so each instantiation is a plain function from
  // the input to a bool, with nothing captured.
  register_approach<Lines>("two_numbers", "expected", shapes::two_number_lines,
                           expected_run<Lines, expected_entries>);
  register_approach<Lines>("five_levels", "expected", shapes::point_texts,
                           expected_run<Lines, expected_points>);
  register_approach<Records>("validator", "expected", shapes::records,
                             expected_run<Records, expected_records>);
  return true;
}();

}  // namespace
