// SPDX-License-Identifier: BSL-1.0
// The compiled core: writing a text format's pieces (format.hpp).
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "error_chain/detail/core/defined_once.hpp"
#include "error_chain/format.hpp"

// Defined once in the library, or inline where the headers include them
// (defined_once.hpp).
// NOLINTBEGIN(misc-definitions-in-headers)
namespace error_chain::detail {

std::size_t write_integer(char* out, std::uint64_t magnitude, bool negative,
                          bool hexadecimal) noexcept {
  char* at = out;
  if (negative) {
    *at++ = '-';  // NOLINT(*-pointer-arithmetic)
  }
  // 20 characters hold any such number, its sign included.
  char* const end = out + 20;  // NOLINT(*-pointer-arithmetic)
  const std::to_chars_result written = std::to_chars(at, end, magnitude, hexadecimal ? 16 : 10);
  return static_cast<std::size_t>(written.ptr - out);
}

void append_pieces(std::string& out, std::string_view format, std::size_t literal_bytes,
                   OperandTextList operands) {
  out.reserve(out.size() + formatted_size(literal_bytes, operands));
  auto append = [&out](std::string_view piece) { out.append(piece); };
  for_each_piece(format, operands, append);
}

}  // namespace error_chain::detail
// NOLINTEND(misc-definitions-in-headers)
