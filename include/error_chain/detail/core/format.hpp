// SPDX-License-Identifier: BSL-1.0
// The compiled core: writing a text format's pieces, and the texts of
// integers and floating-point numbers (format.hpp).
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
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

static_assert(std::numeric_limits<double>::max_exponent10 + 1 == max_double_digits,
              "the digits of the greatest double before its point");

std::size_t write_floating(char* out, double value, const Directive& directive) noexcept {
  const std::chars_format style = directive.kind == 'f'   ? std::chars_format::fixed
                                  : directive.kind == 'e' ? std::chars_format::scientific
                                                          : std::chars_format::general;
  // Six digits unless asked otherwise, as printf writes.
  const int precision =
      directive.precision == Directive::no_precision ? 6 : static_cast<int>(directive.precision);
  char* const end = out + max_floating_text;  // NOLINT(*-pointer-arithmetic)
  // C libraries write a NaN each their own way ("nan", "-nan(ind)", ...):
  // its sign, and "nan", the same everywhere.
  if (value != value) {
    std::uint64_t bits = 0;
    static_assert(sizeof(bits) == sizeof(value));
    std::memcpy(&bits, &value, sizeof(bits));
    const std::string_view text = (bits >> 63U) != 0 ? "-nan" : "nan";
    std::memcpy(out, text.data(), text.size());
    return text.size();
  }
  const std::to_chars_result written = std::to_chars(out, end, value, style, precision);
  return static_cast<std::size_t>(written.ptr - out);
}

void read_operand_directives(std::string_view format, bool cause_takes_operand,
                             Directive* directives, std::size_t count) noexcept {
  std::size_t operand = 0;
  for_each_directive(format, [&](const Directive& directive) {
    if (directive.kind == '%' || (directive.kind == 'w' && !cause_takes_operand) ||
        operand == count) {
      return;
    }
    directives[operand++] = directive;  // NOLINT(*-pointer-arithmetic)
  });
}

std::size_t fill_size(std::string_view format, bool cause_takes_operand,
                      OperandTextList operands) noexcept {
  std::size_t size = 0;
  std::size_t operand = 0;
  for_each_directive(format, [&](const Directive& directive) {
    if (directive.kind == '%' || (directive.kind == 'w' && !cause_takes_operand) ||
        operand == operands.size()) {
      return;
    }
    const std::size_t written = operands[operand++].text().size();
    size += directive.width > written ? directive.width - written : 0;
  });
  return size;
}

void append_pieces(std::string& out, std::string_view format, std::size_t literal_bytes,
                   OperandTextList operands) {
  out.reserve(out.size() + formatted_size(literal_bytes, operands) +
              fill_size(format, false, operands));
  auto append = [&out](std::string_view piece) { out.append(piece); };
  for_each_piece(format, operands, append);
}

}  // namespace error_chain::detail
// NOLINTEND(misc-definitions-in-headers)
