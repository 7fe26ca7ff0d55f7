// SPDX-License-Identifier: BSL-1.0
// Writing report lines to standard output.
//
// Output is best effort: a failed or short write, a full device, a closed
// stream or a pipe whose reader has gone is ignored, with nothing retried and
// nothing reported, and never ends the process.
#pragma once

#include <string_view>
#include <type_traits>

#include "error_chain/format.hpp"

namespace console {

// Writes `bytes` as they are.
void write(std::string_view bytes) noexcept;

// Writes `line` and a line feed.
void write_line(std::string_view line) noexcept;

// Writes `format` with each directive replaced by its operand, unchanged.
template <class... Operands>
void write_formatted(error_chain::Format<std::type_identity_t<Operands>...> format,
                     const Operands&... operands) noexcept {
  error_chain::for_each_piece(write, format, operands...);
}

// Writes a line feed.
void end_line() noexcept;

}  // namespace console
