// SPDX-License-Identifier: BSL-1.0
// Built in the checked mode, linked with unchecked_unit.cpp, which is not:
// the two must not link.
#define ERROR_CHAIN_CHECKED
#include "error_chain/result.hpp"

error_chain::Result<int> answer() { return 42; }
