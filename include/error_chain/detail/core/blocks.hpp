// SPDX-License-Identifier: BSL-1.0
// The compiled core: the block each thread keeps (block_cache.hpp).
#pragma once

#include <cstddef>
#include <new>
#include <utility>

#include "error_chain/detail/block_cache.hpp"
#include "error_chain/detail/core/defined_once.hpp"

// Defined once in the library, or inline where the headers include them
// (defined_once.hpp).
// NOLINTBEGIN(misc-definitions-in-headers)
namespace error_chain::detail {

#if ERROR_CHAIN_DETAIL_SANITIZER_PROBE
// Defined by the runtimes of the address, memory and hardware-assisted
// address sanitizers.
// NOLINTBEGIN(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp,readability-identifier-naming)
extern "C" {
[[gnu::weak]] void __asan_init();
[[gnu::weak]] void __msan_init();
[[gnu::weak]] void __hwasan_init();
}
// NOLINTEND(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp,readability-identifier-naming)
#endif

// Whether the thread keeps blocks: as the core was built, and not in a
// program that runs a sanitizer that looks for uses after free, even when
// the core was built without it.
inline bool blocks_are_kept() noexcept {
  if constexpr (!keeps_blocks) {
    return false;
  }
#if ERROR_CHAIN_DETAIL_SANITIZER_PROBE
  return __asan_init == nullptr && __msan_init == nullptr && __hwasan_init == nullptr;
#else
  return true;
#endif
}

// Whether a thread sets a keeper up: where it keeps blocks, or buffers for
// its walks (core/tree_walk.hpp), which need to know that its end is still
// ahead. Not with g++ on Windows, where it keeps neither (config.hpp).
inline constexpr bool threads_have_keepers = keeps_blocks || keeps_walk_buffers;

// The thread's kept block. Trivially destructible, so that it is there until
// the thread is gone: errors that static objects hold are dropped after the
// thread's own objects are destroyed. Inline in either mode, so that a
// header-only unit linked into a program with the compiled core, as a
// library built one way may be, keeps the same block.
struct KeptBlock {
  void* block = nullptr;
  // Whether the thread is ending: from then on, blocks go back to the heap.
  bool closed = false;
  // Whether `BlockKeeper` is set to give the block back when the thread ends.
  bool keeper_stands_by = false;
  // Whether the thread keeps blocks, as `blocks_are_kept` answered when the
  // keeper was set up: none before.
  bool keeps = false;
};
inline thread_local KeptBlock kept_block;  // NOLINT(*-avoid-non-const-global-variables)

// Gives the thread's kept block back to the heap when the thread ends.
struct BlockKeeper {
  BlockKeeper() noexcept = default;
  BlockKeeper(const BlockKeeper&) = delete;
  BlockKeeper& operator=(const BlockKeeper&) = delete;
  BlockKeeper(BlockKeeper&&) = delete;
  BlockKeeper& operator=(BlockKeeper&&) = delete;
  ~BlockKeeper() {
    kept_block.closed = true;
    ::operator delete(std::exchange(kept_block.block, nullptr));
  }
};

// Sets the thread's keeper to stand by. A local thread_local object is made
// when control first passes it on each thread and destroyed when that thread
// ends; a namespace-scope one would need an initialisation function that
// MinGW's linker sees defined once in every unit that includes this header.
inline void stand_keeper_by() {
  thread_local const BlockKeeper keeper;
  static_cast<void>(keeper);
}

// The thread's kept block, handed over, or null when it keeps none. A thread
// that makes its first error sets its keeper to stand by, so that blocks it
// keeps go back when it ends, and so that its walks know that its end is
// still ahead. That happens here, while the thread makes an error, not when
// it first drops one: a drop may come after the thread's own objects are
// gone (from a static object's destructor, say), and a keeper made then
// would never be destroyed. Whether the program runs a sanitizer is asked
// then too, once a thread.
inline void* take_kept_block() noexcept {
  if constexpr (threads_have_keepers) {
    KeptBlock& kept = kept_block;
    if (void* block = std::exchange(kept.block, nullptr)) {
      return block;
    }
    if (!kept.keeper_stands_by && !kept.closed) {
      kept.keeper_stands_by = true;
      kept.keeps = blocks_are_kept();
      stand_keeper_by();
    }
  }
  return nullptr;
}

void* take_block() {
  void* const block = take_kept_block();
  return block != nullptr ? block : ::operator new(block_size);
}

void* take_block(std::nothrow_t /*unused*/) noexcept {
  void* const block = take_kept_block();
  return block != nullptr ? block : ::operator new(block_size, std::nothrow);
}

void give_back_block(void* block) noexcept {
  if constexpr (keeps_blocks) {
    KeptBlock& kept = kept_block;
    if (kept.block == nullptr && kept.keeps && !kept.closed) {
      kept.block = block;
      return;
    }
  }
  ::operator delete(block);
}

bool thread_end_is_ahead() noexcept {
  const KeptBlock& kept = kept_block;
  return kept.keeper_stands_by && !kept.closed;
}

}  // namespace error_chain::detail
// NOLINTEND(misc-definitions-in-headers)
