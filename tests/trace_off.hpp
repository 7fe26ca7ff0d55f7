// SPDX-License-Identifier: BSL-1.0
// A unit built with ERROR_CHAIN_NO_TRACES, linked with units built without.
#pragma once

#include "error_chain/result.hpp"

namespace trace_off {

// Passes `result`'s error up through ERROR_CHAIN_TRY.
error_chain::Result<int> pass_up(error_chain::Result<int> result);

}  // namespace trace_off
