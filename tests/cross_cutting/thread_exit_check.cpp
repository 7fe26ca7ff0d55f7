// SPDX-License-Identifier: BSL-1.0
// Errors dropped while threads end and while the program ends, after each
// thread has given its kept block back to the heap (see detail/node.hpp).
// Run under valgrind by the memcheck stage, and by itself everywhere: every
// block must go back to the heap exactly once, whatever order the thread's
// own objects are destroyed in.

#include <string>
#include <thread>
#include <utility>

#include "error_chain/any_error.hpp"
#include "error_chain/wrap.hpp"

namespace {

struct Failure {
  std::string text = "failure";
  [[nodiscard]] std::string Error() const { return text; }
};

// Dropped once the main thread's own objects are gone.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
error_chain::AnyError held_until_exit;

// Made before the thread first keeps a block, so destroyed after it has
// given that block back.
thread_local error_chain::AnyError held_by_thread;  // NOLINT(*-avoid-non-const-global-variables)

}  // namespace

int main() {
  held_until_exit = error_chain::wrap("held: %w", Failure{});
  std::thread([] {
    held_by_thread = error_chain::AnyError();
    held_by_thread = Failure{};
    const error_chain::AnyError dropped = Failure{};
  }).join();
  error_chain::AnyError passed = Failure{};
  std::thread([handed = std::move(passed)]() mutable { handed = error_chain::AnyError(); }).join();
  { const error_chain::AnyError kept = Failure{}; }
  held_by_thread = Failure{};
  return 0;
}
