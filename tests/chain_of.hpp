// Builds test chains of any depth.
#pragma once

#include "errors/any_error.hpp"
#include "errors/wrap.hpp"

namespace testing_chains {

// `layers` wrapped errors around a copy of `bottom`; `bottom` alone when
// `layers` is 0.
template <class Bottom>
errors::AnyError chain_of(int layers, const Bottom& bottom) {
  if (layers == 0) {
    return bottom;
  }
  errors::AnyError chain = errors::wrap("layer %w", bottom);
  for (int layer = 1; layer < layers; ++layer) {
    chain = errors::wrap("layer %w", chain);
  }
  return chain;
}

}  // namespace testing_chains
