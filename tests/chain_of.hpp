// SPDX-License-Identifier: BSL-1.0
// Builds test chains of any depth.
#pragma once

#include "error_chain/any_error.hpp"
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

}  // namespace testing_chains
