// Writing report lines to standard output.
//
// Output is best effort: a failed or short write, a full device, a closed
// stream or a pipe whose reader has gone is ignored, with nothing retried and
// nothing reported, and never ends the process.
#pragma once

#include <string_view>

#include "text/format.hpp"

namespace console {

// Writes `line` and a line feed.
void write_line(std::string_view line) noexcept;

// Writes `format` with its `%s` directive replaced by `operand`, unchanged.
void write_formatted(text::TextFormat format, std::string_view operand) noexcept;

// Writes a line feed.
void end_line() noexcept;

}  // namespace console
