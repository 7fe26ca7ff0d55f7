// SPDX-License-Identifier: BSL-1.0
// A realistic error path: a loader calls a line parser, which calls a number
// parser, three real calls deep, over 1,000 lines a load. Each level adds
// context to an error on its way up; the caller checks for the typed "bad
// number" at the bottom and takes the message. Each approach is written the
// way its users write it:
//   - floor: return codes, and each level's context formatted with snprintf
//     into a buffer of the caller's; the typed cause is only a code.
//   - exceptions: the bottom throws, each level rethrows nested with its
//     context (std::throw_with_nested), the caller rethrows down to the type.
//   - variant: std::variant<T, std::string>, the shape of
//     std::expected<T, std::string> (which libstdc++ 12 does not have), with
//     context prepended to the text; the typed cause is lost.
//   - result: this layer's Result, ERROR_CHAIN_TRY_ASSIGN and wrap_error.
// Rows: load_ok (all lines parse; the time is per line), load_failing (the
// first line is bad; the time is per load), with the heap allocations of one
// failing load after another and the size of each approach's result of an
// int.

#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "allocation_counter.hpp"
#include "error_chain/find_in_chain.hpp"
#include "error_chain/result.hpp"
#include "load_workload.hpp"

namespace {

using load_workload::digits_to_number;
using load_workload::file_name;

// ---- floor: codes and snprintf -------------------------------------------------------

// Written as C code is: snprintf, whose count nobody reads, and buffers that
// only an error fills.
// NOLINTBEGIN(*-vararg,cert-err33-c,*-member-init)

enum class Code { ok, bad_number };

constexpr std::size_t message_size = 256;

[[gnu::noinline]] Code floor_number(std::string_view text, int& number, char* message) {
  if (!digits_to_number(text, number)) {
    std::snprintf(message, message_size, "bad number '%.*s'", static_cast<int>(text.size()),
                  text.data());
    return Code::bad_number;
  }
  return Code::ok;
}

[[gnu::noinline]] Code floor_line(std::string_view line, int at, int& value, char* message) {
  // Left unset, as C code leaves it: the callee writes it only on an error.
  std::array<char, message_size> inner;
  const Code code = floor_number(line, value, inner.data());
  if (code != Code::ok) {
    std::snprintf(message, message_size, "line %d: %.200s", at, inner.data());
    return code;
  }
  value *= 2;
  return Code::ok;
}

[[gnu::noinline]] Code floor_load(const std::vector<std::string>& all, std::int64_t& sum,
                                  char* message) {
  sum = 0;
  int at = 0;
  for (const std::string& line : all) {
    std::array<char, message_size> inner;
    int value = 0;
    const Code code = floor_line(line, ++at, value, inner.data());
    if (code != Code::ok) {
      std::snprintf(message, message_size, "loading %.*s: %.200s",
                    static_cast<int>(file_name.size()), file_name.data(), inner.data());
      return code;
    }
    sum += value;
  }
  return Code::ok;
}

bool floor_run(const std::vector<std::string>& all) {
  std::array<char, message_size> message;
  std::int64_t sum = 0;
  if (floor_load(all, sum, message.data()) == Code::bad_number) {
    benchmark::DoNotOptimize(std::string_view(message.data()));
    return false;
  }
  benchmark::DoNotOptimize(sum);
  return true;
}

// NOLINTEND(*-vararg,cert-err33-c,*-member-init)

// ---- exceptions ---------------------------------------------------------------------

struct BadNumberException : std::runtime_error {
  using std::runtime_error::runtime_error;
};

[[gnu::noinline]] int throwing_number(std::string_view text) {
  int number = 0;
  if (!digits_to_number(text, number)) {
    throw BadNumberException("bad number '" + std::string(text) + "'");
  }
  return number;
}

[[gnu::noinline]] int throwing_line(std::string_view line, int at) {
  try {
    return throwing_number(line) * 2;
  } catch (...) {
    std::throw_with_nested(std::runtime_error("line " + std::to_string(at)));
  }
}

[[gnu::noinline]] std::int64_t throwing_load(const std::vector<std::string>& all) {
  std::int64_t sum = 0;
  int at = 0;
  for (const std::string& line : all) {
    try {
      sum += throwing_line(line, ++at);
    } catch (...) {
      std::throw_with_nested(std::runtime_error("loading " + std::string(file_name)));
    }
  }
  return sum;
}

// Joins the messages of `error` and the exceptions nested in it, and answers
// whether a BadNumberException is among them.
bool unwind(const std::exception& error, std::string& message) {
  const std::exception* current = &error;
  std::exception_ptr nested_owner;  // keeps the nested exception being read alive
  while (true) {
    message += current->what();
    if (dynamic_cast<const BadNumberException*>(current) != nullptr) {
      return true;
    }
    const std::exception* next = nullptr;
    try {
      std::rethrow_if_nested(*current);
    } catch (const std::exception& nested) {
      nested_owner = std::current_exception();
      next = &nested;
    }
    if (next == nullptr) {
      return false;
    }
    message += ": ";
    current = next;
  }
}

bool throwing_run(const std::vector<std::string>& all) {
  try {
    benchmark::DoNotOptimize(throwing_load(all));
    return true;
  } catch (const std::exception& error) {
    std::string message;
    benchmark::DoNotOptimize(unwind(error, message));
    benchmark::DoNotOptimize(message);
    return false;
  }
}

// ---- variant of a value or a text --------------------------------------------------

template <class T>
using TextOr = std::variant<T, std::string>;

[[gnu::noinline]] TextOr<int> variant_number(std::string_view text) {
  int number = 0;
  if (!digits_to_number(text, number)) {
    return "bad number '" + std::string(text) + "'";
  }
  return number;
}

[[gnu::noinline]] TextOr<int> variant_line(std::string_view line, int at) {
  TextOr<int> number = variant_number(line);
  if (auto* error = std::get_if<std::string>(&number)) {
    return "line " + std::to_string(at) + ": " + *error;
  }
  return std::get<int>(number) * 2;
}

[[gnu::noinline]] TextOr<std::int64_t> variant_load(const std::vector<std::string>& all) {
  std::int64_t sum = 0;
  int at = 0;
  for (const std::string& line : all) {
    TextOr<int> value = variant_line(line, ++at);
    if (auto* error = std::get_if<std::string>(&value)) {
      return "loading " + std::string(file_name) + ": " + *error;
    }
    sum += std::get<int>(value);
  }
  return sum;
}

bool variant_run(const std::vector<std::string>& all) {
  TextOr<std::int64_t> loaded = variant_load(all);
  if (auto* error = std::get_if<std::string>(&loaded)) {
    benchmark::DoNotOptimize(error->starts_with("loading"));
    benchmark::DoNotOptimize(*error);
    return false;
  }
  benchmark::DoNotOptimize(std::get<std::int64_t>(loaded));
  return true;
}

// ---- this layer's Result -------------------------------------------------------------

struct BadNumber {
  std::string text;
  [[nodiscard]] std::string Error() const { return "bad number '" + text + "'"; }
};

[[gnu::noinline]] error_chain::Result<int> result_number(std::string_view text) {
  int number = 0;
  if (!digits_to_number(text, number)) {
    return BadNumber{std::string(text)};
  }
  return number;
}

[[gnu::noinline]] error_chain::Result<int> result_line(std::string_view line, int at) {
  ERROR_CHAIN_TRY_ASSIGN(const int number, result_number(line).wrap_error("line %d: %w", at));
  return number * 2;
}

[[gnu::noinline]] error_chain::Result<std::int64_t> result_load(
    const std::vector<std::string>& all) {
  std::int64_t sum = 0;
  int at = 0;
  for (const std::string& line : all) {
    ERROR_CHAIN_TRY_ASSIGN(const int value,
                           result_line(line, ++at).wrap_error("loading %s: %w", file_name));
    sum += value;
  }
  return sum;
}

bool result_run(const std::vector<std::string>& all) {
  const error_chain::Result<std::int64_t> loaded = result_load(all);
  if (!loaded) {
    benchmark::DoNotOptimize(error_chain::first_in_chain<BadNumber>(loaded.error()));
    benchmark::DoNotOptimize(loaded.error().Error());
    return false;
  }
  benchmark::DoNotOptimize(*loaded);
  return true;
}

// ---- the runs ---------------------------------------------------------------------------

void load_ok(benchmark::State& state, load_workload::Run run) {
  const std::vector<std::string> all = load_workload::lines(false);
  for (auto _ : state) {
    if (!run(all)) {
      state.SkipWithError("a good load failed");
    }
  }
  state.counters["ns_per_line"] = benchmark::Counter(
      static_cast<double>(load_workload::lines_per_load),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void load_failing(benchmark::State& state, load_workload::Run run, std::size_t result_size) {
  const std::vector<std::string> all = load_workload::lines(true);
  // Counted as the loop below runs it: after a failing load, which leaves
  // whatever an approach keeps for the next one.
  benchmark::DoNotOptimize(run(all));
  const std::size_t before = allocation_counter::allocations();
  if (run(all)) {
    state.SkipWithError("a bad load succeeded");
  }
  const std::size_t allocations = allocation_counter::allocations() - before;
  for (auto _ : state) {
    benchmark::DoNotOptimize(run(all));
  }
  state.counters["allocations"] = static_cast<double>(allocations);
  state.counters["result_bytes"] = static_cast<double>(result_size);
}

// Registers this file's approaches before main runs.
// Registered at start-up, as Google Benchmark's own macros do.
const bool registered = [] {  // NOLINT(cert-err58-cpp)
  load_workload::register_approach("floor", floor_run, sizeof(int));
  load_workload::register_approach("exceptions", throwing_run, sizeof(int));
  load_workload::register_approach("variant", variant_run, sizeof(TextOr<int>));
  load_workload::register_approach("result", result_run, sizeof(error_chain::Result<int>));
  return true;
}();

}  // namespace

void load_workload::register_approach(const char* name, Run run, std::size_t result_size) {
  benchmark::RegisterBenchmark((std::string("load_ok/") + name).c_str(), load_ok, run);
  benchmark::RegisterBenchmark((std::string("load_failing/") + name).c_str(), load_failing, run,
                               result_size);
}
