// SPDX-License-Identifier: BSL-1.0
// The call shapes of the shapes benchmark (shapes_bench.cpp): their inputs,
// and how each approach's rows run, so that approaches built in other units
// (expected_shapes.cpp, in C++23) differ only in how they report errors.
// Each run takes a whole input of `items_per_run` items: on the ok rows every
// item passes, on the failing rows the first one fails.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>
#include <type_traits>
#include <vector>

#include "allocation_counter.hpp"

namespace shapes {

inline constexpr std::size_t items_per_run = 1000;

// two_numbers: lines of "key:value", each parsed into an entry.
struct Entry {
  int key;
  int value;
};

inline std::vector<std::string> two_number_lines(bool failing) {
  std::vector<std::string> all(items_per_run, "123:456");
  if (failing) {
    all.front() = "1x3:456";
  }
  return all;
}

// five_levels: numbers, each made a point at the bottom of five levels.
struct Point {
  int x;
  int y;
};

inline std::vector<std::string> point_texts(bool failing) {
  std::vector<std::string> all(items_per_run, "4711");
  if (failing) {
    all.front() = "47x1";
  }
  return all;
}

// validator: records whose three fields are checked against their ranges.
struct Record {
  int age;
  int height;
  int weight;
};

inline std::vector<Record> records(bool failing) {
  std::vector<Record> all(items_per_run, Record{40, 180, 80});
  if (failing) {
    all.front().weight = -3;
  }
  return all;
}

// The range of each field, shared by the approaches' checks.
inline constexpr int age_low = 0;
inline constexpr int age_high = 150;
inline constexpr int height_low = 20;
inline constexpr int height_high = 300;
inline constexpr int weight_low = 1;
inline constexpr int weight_high = 700;

// The inputs of the shapes.
using Lines = std::vector<std::string>;
using Records = std::vector<Record>;

// Keeps the value of a run that succeeded from being optimized away.
template <class Ran>
void keep_value(const Ran& ran) {
  if constexpr (!std::is_void_v<typename Ran::value_type>) {
    benchmark::DoNotOptimize(*ran);
  }
}

template <class Input>
void shape_ok(benchmark::State& state, bool (*run)(const Input&), Input (*input)(bool)) {
  const Input all = input(false);
  for (auto _ : state) {
    if (!run(all)) {
      state.SkipWithError("a good run failed");
    }
  }
  state.counters["ns_per_item"] = benchmark::Counter(
      static_cast<double>(items_per_run),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

template <class Input>
void shape_failing(benchmark::State& state, bool (*run)(const Input&), Input (*input)(bool)) {
  const Input all = input(true);
  // Counted as the loop below runs it: after a failing run, which leaves
  // whatever an approach keeps for the next one.
  benchmark::DoNotOptimize(run(all));
  const std::size_t before = allocation_counter::allocations();
  if (run(all)) {
    state.SkipWithError("a bad run succeeded");
  }
  const std::size_t allocations = allocation_counter::allocations() - before;
  for (auto _ : state) {
    benchmark::DoNotOptimize(run(all));
  }
  state.counters["allocations"] = static_cast<double>(allocations);
}

// Registers `shape_ok/SHAPE/APPROACH` and `shape_failing/SHAPE/APPROACH`.
template <class Input>
void register_approach(const std::string& shape, const std::string& approach, Input (*input)(bool),
                       bool (*run)(const Input&)) {
  benchmark::RegisterBenchmark(("shape_ok/" + shape + "/" + approach).c_str(), shape_ok<Input>, run,
                               input);
  benchmark::RegisterBenchmark(("shape_failing/" + shape + "/" + approach).c_str(),
                               shape_failing<Input>, run, input);
}

}  // namespace shapes
