// SPDX-License-Identifier: BSL-1.0
// Builds test chains and trees of any depth, and tells whether what a test
// asks of one fails for its length.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <utility>

#include "error_chain/any_error.hpp"
#include "error_chain/join.hpp"
#include "error_chain/wrap.hpp"

namespace testing_chains {

// `layers` wrapped errors around a copy of `bottom`; `bottom` alone when
// `layers` is 0.
template <class Bottom>
error_chain::AnyError chain_of(int layers, const Bottom& bottom) {
  if (layers == 0) {
    return bottom;
  }
  error_chain::AnyError chain = error_chain::wrap("layer %w", bottom);
  for (int layer = 1; layer < layers; ++layer) {
    chain = error_chain::wrap("layer %w", chain);
  }
  return chain;
}

// `levels` joins, each the first cause of the one above and `leaf` its
// second; `leaf` alone when `levels` is 0. A walk down it has `levels`
// places to come back to.
inline error_chain::AnyError nested_joins(std::size_t levels, const error_chain::AnyError& leaf) {
  error_chain::AnyError tree = leaf;
  for (std::size_t level = 0; level < levels; ++level) {
    tree = error_chain::join(std::move(tree), leaf);
  }
  return tree;
}

// Whether `action` fails with `std::length_error`, as making a message or a
// render longer than a string can hold does.
template <class Action>
bool fails_for_length(const Action& action) {
  try {
    action();
  } catch (const std::length_error&) {
    return true;
  }
  return false;
}

}  // namespace testing_chains
