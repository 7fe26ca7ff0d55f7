// SPDX-License-Identifier: BSL-1.0
// Counts what the program allocates through operator new. A program that
// links allocation_counter.cpp has the global operator new replaced by one
// that counts, so it should hold nothing else that replaces it.
#pragma once

#include <cstddef>

namespace allocation_counter {

// How many allocations the program has made so far.
std::size_t allocations() noexcept;

// How many of them the program has given back so far.
std::size_t deallocations() noexcept;

// How many bytes those allocations asked for.
std::size_t bytes() noexcept;

// Makes the next allocation throw `std::bad_alloc`, as a full heap would.
void fail_next_allocation() noexcept;

// Makes allocation number `which` from now on, counting from 1, throw
// `std::bad_alloc`.
void fail_allocation(std::size_t which) noexcept;

}  // namespace allocation_counter
