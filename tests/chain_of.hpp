// SPDX-License-Identifier: BSL-1.0
// Builds test chains and trees of any depth.
#pragma once

#include <cstddef>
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

}  // namespace testing_chains
