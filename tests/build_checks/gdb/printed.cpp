// SPDX-License-Identifier: BSL-1.0
// A program for gdb to stop in: errors and results of each kind, in scope
// at `stop_here`, for the pretty printers that the layer's headers carry.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "error_chain/any_error.hpp"
#include "error_chain/attach.hpp"
#include "error_chain/join.hpp"
#include "error_chain/result.hpp"
#include "error_chain/wrap.hpp"

namespace {

struct Missing {
  std::string field;
  int line;
  [[nodiscard]] std::string Error() const { return "missing " + field; }
};

// A record that holds its own cause, as the `FileError` of docs/using.md does.
struct Owning {
  error_chain::AnyError reason;
  [[nodiscard]] std::string Error() const { return "owning: " + reason.Error(); }
  [[nodiscard]] const error_chain::AnyError& cause() const { return reason; }
};

error_chain::Result<int> missing_port() { return Missing{"port", 4}; }

error_chain::Result<int> passes_it_up() {
  ERROR_CHAIN_TRY(missing_port());
  return 0;
}

// Not inlined, so that gdb can stop in it and look at its caller's frame.
[[gnu::noinline]] void stop_here() { asm volatile(""); }  // NOLINT(hicpp-no-assembler)

// Passes up an error that its caller still holds: the step goes into a node
// of the returned error's own, which the printers look through.
error_chain::Result<int> passes_shared_up(const error_chain::AnyError& shared) {
  ERROR_CHAIN_TRY(error_chain::Result<int>(shared));
  return 0;
}

// Passes an error up ten times: its trace keeps the first seven steps and
// the latest, and counts the two between.
error_chain::Result<int> passes_far_up() {
  error_chain::Result<int> result = missing_port();
  for (std::uint_least32_t step = 1; step <= 10; ++step) {
    result = std::move(result).propagate(error_chain::TraceStep{"far.cpp", step, "up"});
  }
  return result;
}

}  // namespace

int main() {
  const error_chain::AnyError inner =
      error_chain::wrap("read %s: %w", "a.toml", Missing{"port", 3});
  const error_chain::AnyError error = error_chain::wrap("sync \"quoted\": %w", inner);
  const error_chain::AnyError none;
  const error_chain::Result<int> good = 5;
  const error_chain::Result<int> bad = error;
  const error_chain::Result<void> done;
  const error_chain::AnyError owning = Owning{inner};
  const error_chain::AnyError with_nul = Missing{std::string("a\0b", 3), 1};
  error_chain::AnyError deep = Missing{"x", 0};
  for (int layer = 1; layer < 300; ++layer) {
    deep = error_chain::wrap("x%w", std::move(deep));
  }
  // gdb makes this one's cause itself, as memory corruption might.
  const error_chain::AnyError cyclic = error_chain::wrap("loop %w", Missing{"c", 2});
  error_chain::Result<int> moved_from = 8;
  const error_chain::Result<int> taker = std::move(moved_from);
  const error_chain::Result<int> passed = passes_it_up();
  const error_chain::AnyError tree =
      error_chain::wrap("both: %w", error_chain::join(inner, Missing{"host", 5}));
  // Errors far larger than `print elements`, whose wraps and join have no
  // text of their own: a printer that walked them whole would take minutes.
  constexpr int many = 200000;
  error_chain::AnyError long_chain = Missing{"end", 6};
  for (int layer = 0; layer < many; ++layer) {
    long_chain = error_chain::wrap("%w", std::move(long_chain));
  }
  const error_chain::AnyError long_tree = error_chain::join(long_chain, Missing{"host", 7});
  std::vector<error_chain::AnyError> records;
  records.reserve(many);
  for (int line = 0; line < many; ++line) {
    records.emplace_back(Missing{"w", line});
  }
  const error_chain::AnyError wide = error_chain::join(records);
  const error_chain::Result<int> shared_passed = passes_shared_up(inner);
  const error_chain::Result<int> far_passed = passes_far_up();
  // One error with more values riding on it than `print elements 3`.
  error_chain::AnyError attached = Missing{"a", 8};
  for (int value = 0; value < 5; ++value) {
    attached = error_chain::attach(std::move(attached), value);
  }
  stop_here();
  return good.has_value() && done.has_value() && !bad.has_value() && !none && owning && with_nul &&
                 deep && cyclic && taker.has_value() && !passed.has_value() && tree &&
                 !shared_passed.has_value() && long_tree && wide && !far_passed.has_value() &&
                 attached
             ? 0
             : 1;
}
