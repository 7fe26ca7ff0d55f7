// SPDX-License-Identifier: BSL-1.0
// The block each thread keeps for its next error.
//
// A chain that is being built is allocated as a block of one size, and a
// thread keeps the last block it gave back: an error that is made and
// dropped again and again, as a loop that keeps failing does, then takes
// nothing from the heap.
#pragma once

#include <cstddef>
#include <new>

#include "error_chain/detail/config.hpp"

namespace error_chain::detail {

// The size of the allocation of a chain that is being built. An error made
// from a value, and a wrap that takes a chain over whole, are allocated as one
// such block when they fit, and later wraps grow in the room it has left.
inline constexpr std::size_t block_size = 512;

// Each thread keeps the last block it gave back, for its next error: an error
// that is made and dropped again and again, as a loop that keeps failing
// does, then takes nothing from the heap. Blocks are plain memory from
// `operator new`, so a block made on one thread may be kept by another. A
// thread gives its block back to the heap when it ends.
//
// Left out where `ERROR_CHAIN_NO_BLOCK_CACHE` is defined, and under the
// sanitizers that look for uses after free (config.hpp).
inline constexpr bool keeps_blocks = ERROR_CHAIN_DETAIL_KEEPS_BLOCKS != 0;

// Whether each thread keeps a buffer for the places of its walks of deep
// trees (core/tree_walk.hpp); not with g++ on Windows (config.hpp).
inline constexpr bool keeps_walk_buffers = ERROR_CHAIN_DETAIL_KEEPS_WALK_BUFFERS != 0;

// A block of `block_size`: the thread's kept one when it has one.
ERROR_CHAIN_DETAIL_CORE void* take_block();

// The same, or null when no memory is left.
ERROR_CHAIN_DETAIL_CORE void* take_block(std::nothrow_t /*unused*/) noexcept;

// Gives a block back: kept for the thread's next error when it keeps none
// and is not ending; otherwise straight back to the heap.
ERROR_CHAIN_DETAIL_CORE void give_back_block(void* block) noexcept;

// Whether the calling thread is known not to have reached its end, where it
// destroys its thread_local objects: true from its first error until then.
// What it sets up to be undone at its end is undone only while this holds.
ERROR_CHAIN_DETAIL_CORE bool thread_end_is_ahead() noexcept;

}  // namespace error_chain::detail

#if ERROR_CHAIN_DETAIL_HEADER_ONLY
#include "error_chain/detail/core/blocks.hpp"
#endif
