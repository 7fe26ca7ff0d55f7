// SPDX-License-Identifier: BSL-1.0
// The headers under detail/core/ define the functions of the compiled core:
// once, in the library's own unit, or, where `ERROR_CHAIN_HEADER_ONLY` is
// defined, as inline functions in every unit, through the headers that
// declare them. Any other unit that included one would define them again.
#pragma once

#include "error_chain/detail/config.hpp"

#if !ERROR_CHAIN_DETAIL_HEADER_ONLY && !defined(ERROR_CHAIN_DETAIL_BUILDING_CORE)
#error \
    "error_chain: detail/core/ is the library's own; include the public headers, and link \
error_chain::error_chain or define ERROR_CHAIN_HEADER_ONLY"
#endif
