// SPDX-License-Identifier: BSL-1.0
// Searching the errors below an error: depth first, in pre-order, causes in
// their order, so that a chain of single causes is searched top to bottom.
// Along a chain a search is an inline loop over causes; a tree's walk, which
// keeps places to come back to, and the errors met that may be met again, is
// the compiled core's (detail/core/tree_walk.hpp). An error that is a cause
// of several errors, or several times a cause of one, is asked once, where
// the walk first meets it: when nothing from it down answered true then,
// nothing would the next time.
#pragma once

#include <type_traits>

#include "error_chain/detail/address_of.hpp"
#include "error_chain/detail/config.hpp"
#include "error_chain/detail/node.hpp"

namespace error_chain::detail {

// A search's test of an error: the caller's test, and a function that asks
// it, so that the walk of a tree is compiled once for every test.
struct NodeTest {
  void* test;
  bool (*ask)(void* test, const Node& node);
};

// The first error below `top`, `top` included, for which `wanted` answers
// true, or null, in a tree with branches: the walk, with nothing but the
// places to come back to and the shared errors met, each error asked once.
ERROR_CHAIN_DETAIL_CORE const Node* find_in_branches(const Node* top, NodeTest wanted);

// The first error below `top`, `top` included, for which `wanted` answers
// true, or null, asking `wanted` about each error below once, however many
// errors hold it. Along a chain it is a loop over causes, as a walk written
// by hand would be. Throws what `wanted` throws, and `std::bad_alloc` when
// the walk of a deep tree, or of one with many shared errors, finds no
// memory for what it keeps.
template <class Wanted>
const Node* find_in_tree(const Node* top, Wanted&& wanted) {
  if (top != nullptr && top->has_branches()) [[unlikely]] {
    using Test = std::remove_reference_t<Wanted>;
    return find_in_branches(top, NodeTest{static_cast<void*>(address_of(wanted)),
                                          [](void* test, const Node& node) -> bool {
                                            return (*static_cast<Test*>(test))(node);
                                          }});
  }
  for (const Node* node = top; node != nullptr; node = node->cause()) {
    if (wanted(*node)) {
      return node;
    }
  }
  return nullptr;
}

}  // namespace error_chain::detail

#if ERROR_CHAIN_DETAIL_HEADER_ONLY
#include "error_chain/detail/core/tree_walk.hpp"
#endif
