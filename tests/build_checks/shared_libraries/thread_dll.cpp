// SPDX-License-Identifier: BSL-1.0
// A DLL that counts what its own code allocates, and runs a thread that makes
// and drops errors and then ends: what the thread kept for its next error
// must go back when it ends, though it ends inside a DLL.

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <thread>

#include "catalog.hpp"
#include "error_chain/any_error.hpp"
#include "error_chain/wrap.hpp"

namespace {

// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
std::atomic<long long> live_allocations{0};

struct Failure {
  std::string text = "failure";
  [[nodiscard]] std::string Error() const { return text; }
};

}  // namespace

// The DLL's own code allocates through these, and so is counted; the heap
// behind them is the one every other module's allocations come from.
void* operator new(std::size_t size) {
  void* memory = std::malloc(size == 0 ? 1 : size);  // NOLINT(*-no-malloc, *-owning-memory)
  if (memory == nullptr) {
    throw std::bad_alloc();
  }
  ++live_allocations;
  return memory;
}

void operator delete(void* memory) noexcept {
  if (memory != nullptr) {
    --live_allocations;
    std::free(memory);  // NOLINT(*-no-malloc, *-owning-memory)
  }
}

void operator delete(void* memory, std::size_t /*size*/) noexcept { operator delete(memory); }

// Runs a thread that makes and drops errors, and says how many of the DLL's
// allocations the thread still held as it was about to end (its kept block)
// and how many were left once it had ended (none).
extern "C" CATALOG_EXPORT void allocations_around_a_thread(long long* held_at_its_end,
                                                           long long* left_after_it) {
  const long long before = live_allocations;
  std::thread([held_at_its_end] {
    const long long at_its_start = live_allocations;
    for (int round = 0; round < 3; ++round) {
      const error_chain::AnyError error = error_chain::wrap("round %d: %w", round, Failure{});
      static_cast<void>(error);
    }
    *held_at_its_end = live_allocations - at_its_start;
  }).join();
  *left_after_it = live_allocations - before;
}
