// SPDX-License-Identifier: BSL-1.0
// The compiled core: writing a text format's pieces (format.hpp).
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "error_chain/detail/core/defined_once.hpp"
#include "error_chain/format.hpp"

namespace error_chain::detail {

void append_pieces(std::string& out, std::string_view format, std::size_t literal_bytes,
                   std::span<const OperandText> operands) {
  out.reserve(out.size() + formatted_size(literal_bytes, operands));
  auto append = [&out](std::string_view piece) { out.append(piece); };
  for_each_piece(format, operands, append);
}

}  // namespace error_chain::detail
