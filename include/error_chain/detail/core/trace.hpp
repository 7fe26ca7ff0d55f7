// SPDX-License-Identifier: BSL-1.0
// The compiled core: the count of the steps that traces did not record
// (trace.hpp).
#pragma once

#include <cstddef>

#include "error_chain/detail/core/defined_once.hpp"
#include "error_chain/trace.hpp"

// Defined once in the library, or inline where the headers include them
// (defined_once.hpp).
// NOLINTBEGIN(misc-definitions-in-headers)
namespace error_chain {

namespace detail {

// Inline in either mode, so that a header-only unit linked into a program
// with the compiled core counts in the same place.
// NOLINTNEXTLINE(*-avoid-non-const-global-variables): a count
inline thread_local std::size_t unrecorded_steps = 0;

void count_unrecorded_steps(std::size_t steps) noexcept { unrecorded_steps += steps; }

}  // namespace detail

std::size_t unrecorded_trace_steps() noexcept { return detail::unrecorded_steps; }

}  // namespace error_chain
// NOLINTEND(misc-definitions-in-headers)
