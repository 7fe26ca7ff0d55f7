// Counts heap allocations made by the error layer, through a replaced global
// operator new. Counting is exact and repeatable, unlike timing, so it is a
// test; how long things take is for the benchmarks.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <new>

#include "chain_of.hpp"
#include "errors/any_error.hpp"
#include "errors/find_in_chain.hpp"
#include "errors/wrap.hpp"
#include "field_errors.hpp"

// Replacing operator new takes a global counter and raw malloc and free, which
// is what these checks are there to keep out of ordinary code.
// NOLINTBEGIN(cppcoreguidelines-avoid-non-const-global-variables,cppcoreguidelines-no-malloc,hicpp-no-malloc,cppcoreguidelines-owning-memory)
namespace {

std::size_t allocations = 0;

}  // namespace

void* operator new(std::size_t size) {
  ++allocations;
  if (void* memory = std::malloc(size == 0 ? 1 : size)) {
    return memory;
  }
  throw std::bad_alloc();
}

void operator delete(void* memory) noexcept { std::free(memory); }

void operator delete(void* memory, std::size_t /*size*/) noexcept { std::free(memory); }
// NOLINTEND(cppcoreguidelines-avoid-non-const-global-variables,cppcoreguidelines-no-malloc,hicpp-no-malloc,cppcoreguidelines-owning-memory)

namespace {

using errors::AnyError;
using errors::find_in_chain;
using errors::wrap;
using field_errors::CustomError;
using field_errors::CustomError2;
using testing_chains::chain_of;

// How many allocations `action` makes.
template <class Action>
std::size_t allocations_in(Action action) {
  const std::size_t before = allocations;
  action();
  return allocations - before;
}

TEST(Allocations, NoneDuringASearch) {
  for (const int depth : {1, 3, 16, 64}) {
    const AnyError chain = chain_of(depth - 1, CustomError{"Test1"});
    CustomError found{"Other"};
    CustomError2 missed{"Keep"};
    AnyError general = CustomError{"Keep"};
    EXPECT_EQ(allocations_in([&] { EXPECT_TRUE(find_in_chain(chain, found)); }), 0U) << depth;
    EXPECT_EQ(allocations_in([&] { EXPECT_FALSE(find_in_chain(chain, missed)); }), 0U) << depth;
    EXPECT_EQ(allocations_in([&] { EXPECT_TRUE(find_in_chain(chain, general)); }), 0U) << depth;
  }
}

TEST(Allocations, AtMostTwoPerWrap) {
  const CustomError record{"Test1"};
  AnyError test3;
  EXPECT_LE(allocations_in([&] { test3 = wrap("Test3 %w", record); }), 2U);
  const AnyError deep = chain_of(63, CustomError{"Test1"});
  AnyError wrapped;
  EXPECT_LE(allocations_in([&] { wrapped = wrap("Test4: %w", test3); }), 2U);
  EXPECT_LE(allocations_in([&] { wrapped = wrap("Test4: %w", deep); }), 2U);
}

}  // namespace
