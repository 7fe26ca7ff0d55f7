// SPDX-License-Identifier: BSL-1.0
// The compiled core: writing a text format's pieces (format.hpp).
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "error_chain/detail/core/defined_once.hpp"
#include "error_chain/format.hpp"

namespace error_chain::detail {

std::size_t write_integer(char* out, std::uint64_t magnitude, bool negative,
                          bool hexadecimal) noexcept {
  char* at = out;
  if (negative) {
    *at++ = '-';  // NOLINT(*-pointer-arithmetic)
  }
  // NOLINTNEXTLINE(*-pointer-arithmetic): 20 characters hold any such number
  const std::to_chars_result written =
      std::to_chars(at, out + 20, magnitude, hexadecimal ? 16 : 10);
  return static_cast<std::size_t>(written.ptr - out);
}

void append_pieces(std::string& out, std::string_view format, std::size_t literal_bytes,
                   std::span<const OperandText> operands) {
  out.reserve(out.size() + formatted_size(literal_bytes, operands));
  auto append = [&out](std::string_view piece) { out.append(piece); };
  for_each_piece(format, operands, append);
}

}  // namespace error_chain::detail
