// SPDX-License-Identifier: BSL-1.0
#include "allocation_counter.hpp"

#include <cstddef>
#include <cstdlib>
#include <new>

// Replacing operator new takes global counters and raw malloc and free, which
// is what the counts are there to keep out of ordinary code.
// NOLINTBEGIN(cppcoreguidelines-avoid-non-const-global-variables,cppcoreguidelines-no-malloc,hicpp-no-malloc,cppcoreguidelines-owning-memory)
namespace {

std::size_t allocation_count = 0;
std::size_t deallocation_count = 0;
std::size_t byte_count = 0;
// How many allocations succeed before one fails; none fails while it is 0.
std::size_t fail_after = 0;

}  // namespace

void* operator new(std::size_t size) {
  if (fail_after != 0 && --fail_after == 0) {
    throw std::bad_alloc();
  }
  ++allocation_count;
  byte_count += size;
  if (void* memory = std::malloc(size == 0 ? 1 : size)) {
    return memory;
  }
  throw std::bad_alloc();
}

// The layer asks for trace blocks without exceptions: counted, and failed, as
// any other allocation. Replaced along with the rest, so that every block is
// allocated and freed by the same pair.
void* operator new(std::size_t size, const std::nothrow_t& /*unused*/) noexcept {
  try {
    return ::operator new(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void operator delete(void* memory, const std::nothrow_t& /*unused*/) noexcept {
  ::operator delete(memory);
}

void operator delete(void* memory) noexcept {
  if (memory != nullptr) {
    ++deallocation_count;
  }
  std::free(memory);
}

void operator delete(void* memory, std::size_t /*size*/) noexcept { operator delete(memory); }
// NOLINTEND(cppcoreguidelines-avoid-non-const-global-variables,cppcoreguidelines-no-malloc,hicpp-no-malloc,cppcoreguidelines-owning-memory)

namespace allocation_counter {

std::size_t allocations() noexcept { return allocation_count; }

std::size_t deallocations() noexcept { return deallocation_count; }

std::size_t bytes() noexcept { return byte_count; }

void fail_next_allocation() noexcept { fail_allocation(1); }

void fail_allocation(std::size_t which) noexcept { fail_after = which; }

}  // namespace allocation_counter
