// SPDX-License-Identifier: BSL-1.0
// Ending the program over a misuse that has no error to return, such as
// reading the value of a `Result` that holds an error: what happened goes to
// standard error, with the error's render, and the program aborts.
#pragma once

#include "error_chain/detail/config.hpp"
#include "error_chain/source_location.hpp"

namespace error_chain {
class AnyError;
}  // namespace error_chain

namespace error_chain::detail {

// Prints `what`, then " at FILE:LINE" when `where` is known, then the render
// of `error`, which names where each of its errors was made, to standard
// error, and aborts; for an error whose message alone is longer than a
// string can hold, whose render would never end, a line that says so instead
// of the render.
[[noreturn]] ERROR_CHAIN_DETAIL_COLD ERROR_CHAIN_DETAIL_CORE void abort_with(
    const char* what, const AnyError& error, SourceLocation where = {}) noexcept;

}  // namespace error_chain::detail

#if ERROR_CHAIN_DETAIL_HEADER_ONLY
#include "error_chain/detail/core/render.hpp"
#endif
