// SPDX-License-Identifier: BSL-1.0
#define ERROR_CHAIN_NO_TRACES
#include "trace_off.hpp"

#include <utility>

namespace trace_off {

// An error leaves without a step recorded; a success gives 0, whatever it held.
error_chain::Result<int> pass_up(error_chain::Result<int> result) {
  ERROR_CHAIN_TRY(std::move(result));
  return 0;
}

}  // namespace trace_off
