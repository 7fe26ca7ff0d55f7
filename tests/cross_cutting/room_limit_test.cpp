// SPDX-License-Identifier: BSL-1.0
// Built with the reach of an allocation's room lowered to 600 bytes, as if
// a node's 32-bit room fields ended there: an error whose own text lies past
// that limit offers no room, so the wrap after it takes an allocation of its
// own rather than writing over the text from an offset that wrapped around.
// Threads keep no block here, so that every new allocation is counted.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "allocation_counter.hpp"
#include "error_chain/any_error.hpp"
#include "error_chain/wrap.hpp"

#if ERROR_CHAIN_DETAIL_TEST_ROOM_LIMIT != 600
#error "this test is built with ERROR_CHAIN_DETAIL_TEST_ROOM_LIMIT=600"
#endif

namespace {

struct Long {
  std::string text;
  [[nodiscard]] std::string Error() const { return text; }
};

// How many allocations wrapping `error` once more takes, and the message.
std::size_t allocations_of_a_wrap(error_chain::AnyError& error) {
  const std::size_t before = allocation_counter::allocations();
  error = error_chain::wrap("outer: %w", std::move(error));
  return allocation_counter::allocations() - before;
}

TEST(RoomLimit, TextWithinItLeavesRoomAndTextPastItLeavesNone) {
  for (const std::size_t length : {std::size_t{100}, std::size_t{1000}}) {
    const std::string text(length, 'x');
    error_chain::AnyError error = Long{text};
    const std::size_t wraps = allocations_of_a_wrap(error);
    EXPECT_EQ(wraps, length < 600 ? 0U : 1U) << length;
    EXPECT_EQ(error.Error(), "outer: " + text) << length;
  }
}

}  // namespace
