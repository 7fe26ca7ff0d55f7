// SPDX-License-Identifier: BSL-1.0
// How an error or a result shows in a text: the one rule that the ostream,
// {fmt} and std::format printers share.
#pragma once

#include <string>
#include <string_view>

#include "error_chain/any_error.hpp"
#include "error_chain/render.hpp"

namespace error_chain::detail {

// What a `Result<void>` that holds no error shows.
inline constexpr std::string_view success_text = "success";

// Reads a format specifier, `` (the message) or `r` (the render), from `at`, and
// leaves `at` on what follows it; whether that is the specifier's end.
template <class Iterator>
constexpr bool parse_presentation(Iterator& at, Iterator end, bool& render) {
  if (at != end && *at == 'r') {
    render = true;
    ++at;
  }
  return at == end || *at == '}';
}

// The text of `error` in the presentation that `render` chooses.
inline std::string presentation_of(const AnyError& error, bool render) {
  return render ? error_chain::render(error) : error.Error();
}

// What the printers say of a specifier that they do not know.
inline constexpr const char* unknown_presentation =
    "an error is formatted as {} (its message) or {:r} (its render, one error a line)";

}  // namespace error_chain::detail
