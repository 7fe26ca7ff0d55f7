// SPDX-License-Identifier: BSL-1.0
// How many handles hold an error: a count that handles on any thread may
// change at once.
//
// Until the process starts a second thread, no other thread can see an
// error, so the count changes without the bus lock that an atomic
// read-modify-write costs; the C library clears its flag before the second
// thread starts, which orders everything before it. The count is a plain
// integer changed through the compiler's atomic builtins where it has them,
// which spares every unit that uses the layer the `<atomic>` header, and a
// `std::atomic` elsewhere.
#pragma once

#include <cstddef>

#include "error_chain/detail/config.hpp"
#if ERROR_CHAIN_DETAIL_SINGLE_THREADED_FLAG
#include <sys/single_threaded.h>
#endif
#if !ERROR_CHAIN_DETAIL_ATOMIC_BUILTINS
#include <atomic>
#endif

namespace error_chain::detail {

// Whether the process has never started a second thread.
inline bool single_threaded() noexcept {
#if ERROR_CHAIN_DETAIL_SINGLE_THREADED_FLAG
  return __libc_single_threaded != 0;
#else
  return false;
#endif
}

class ReferenceCount {
 public:
  // One reference: its maker's.
  constexpr ReferenceCount() noexcept = default;

  void add() noexcept {
    if (single_threaded()) {
      store(load_relaxed() + 1);
    } else {
      fetch_add_relaxed();
    }
  }

  // Gives up one reference, and answers whether it was the last.
  [[nodiscard]] bool give_up() noexcept {
    if (single_threaded()) {
      const std::size_t left = load_relaxed() - 1;
      store(left);
      return left == 0;
    }
    return fetch_subtract_last() == 1;
  }

  // Whether the caller's reference is the only one: then no other thread can
  // see what the count counts for, and everything that the holders of the
  // other references did before they gave them up is seen.
  [[nodiscard]] bool is_only_one() const noexcept { return load_acquire() == 1; }

 private:
#if ERROR_CHAIN_DETAIL_ATOMIC_BUILTINS
  [[nodiscard]] std::size_t load_relaxed() const noexcept {
    return __atomic_load_n(&count_, __ATOMIC_RELAXED);
  }
  [[nodiscard]] std::size_t load_acquire() const noexcept {
    return __atomic_load_n(&count_, __ATOMIC_ACQUIRE);
  }
  void store(std::size_t count) noexcept { __atomic_store_n(&count_, count, __ATOMIC_RELAXED); }
  void fetch_add_relaxed() noexcept { __atomic_fetch_add(&count_, 1, __ATOMIC_RELAXED); }
  [[nodiscard]] std::size_t fetch_subtract_last() noexcept {
    return __atomic_fetch_sub(&count_, 1, __ATOMIC_ACQ_REL);
  }

  std::size_t count_ = 1;
#else
  [[nodiscard]] std::size_t load_relaxed() const noexcept {
    return count_.load(std::memory_order_relaxed);
  }
  [[nodiscard]] std::size_t load_acquire() const noexcept {
    return count_.load(std::memory_order_acquire);
  }
  void store(std::size_t count) noexcept { count_.store(count, std::memory_order_relaxed); }
  void fetch_add_relaxed() noexcept { count_.fetch_add(1, std::memory_order_relaxed); }
  [[nodiscard]] std::size_t fetch_subtract_last() noexcept {
    return count_.fetch_sub(1, std::memory_order_acq_rel);
  }

  std::atomic<std::size_t> count_{1};
#endif
};

}  // namespace error_chain::detail
