// SPDX-License-Identifier: BSL-1.0
// The compiled core: joining errors (join.hpp). A joined error's text is its
// header, "N errors:", and the line feeds before each of its causes'
// messages.
#pragma once

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <new>
#include <span>
#include <string_view>

#include "error_chain/any_error.hpp"
#include "error_chain/detail/core/defined_once.hpp"
#include "error_chain/detail/node.hpp"
#include "error_chain/detail/node_memory.hpp"
#include "error_chain/join.hpp"
#include "error_chain/source_location.hpp"

// Defined once in the library, or inline where the headers include them
// (defined_once.hpp).
// NOLINTBEGIN(misc-definitions-in-headers)
namespace error_chain::detail {

AnyError join_errors(const AnyError* errors, std::size_t size, SourceLocation where) {
  const std::span<const AnyError> all(errors, size);
  std::size_t count = 0;
  const AnyError* only = nullptr;
  for (const AnyError& error : all) {
    if (error) {
      ++count;
      if (only == nullptr) {
        only = &error;
      }
    }
  }
  if (count <= 1) {
    return count == 0 ? AnyError() : *only;
  }
  const std::size_t causes_at = aligned(sizeof(JoinNode), alignof(FurtherCause));
  const std::size_t header_at = causes_at + further_cause_bytes(count);
  // The header, "N errors:" and a line feed, as a number is written.
  std::array<char, 20> digits{};  // any 64-bit count
  const std::to_chars_result counted =
      std::to_chars(digits.data(), digits.data() + digits.size(), count);
  const std::string_view number(digits.data(),
                                static_cast<std::size_t>(counted.ptr - digits.data()));
  constexpr std::string_view header_words = " errors:\n";
  const std::size_t header_size = number.size() + header_words.size();
  // A join is seldom wrapped more than once, so its allocation keeps no room
  // for wraps to grow in: a tree of joins costs no more than its nodes.
  NodeMemory memory(header_at + header_size, false, __STDCPP_DEFAULT_NEW_ALIGNMENT__);
  char* const header = memory.at(header_at);
  std::copy(header_words.begin(), header_words.end(),
            std::copy(number.begin(), number.end(), header));
  FurtherCauseWriter further(memory.at(causes_at));
  const Node* first = nullptr;
  for (const AnyError& error : all) {
    if (!error) {
      continue;
    }
    const Node* const node = NodeAccess::share(error);
    if (first == nullptr) {
      first = node;
    } else {
      further.add(node, "\n");
    }
  }
  // The node owns its memory from here on; `release` gives it back.
  const Node* const node = ::new (memory.at(0))  // NOLINT(cppcoreguidelines-owning-memory)
      JoinNode({header, header_size}, where, memory.allocation_at(0), first, further.finish());
  node->keep_room(memory.hand_over());
  return NodeAccess::adopt(node);
}

}  // namespace error_chain::detail
// NOLINTEND(misc-definitions-in-headers)
