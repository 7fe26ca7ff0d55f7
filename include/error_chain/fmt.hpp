// SPDX-License-Identifier: BSL-1.0
// Errors and results in {fmt} (and so in spdlog).
//
// `{}` formats an error as its chain's message and a result as its value, or
// its error's message ("success" for a `Result<void>` without one); `{:r}`
// formats an error as its `render`, one error a line, each line ended by a
// line feed. Any other specifier is a format error, found when the format string
// is checked. Needs {fmt} 9 or later; include it only where {fmt} is at hand.
#pragma once

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <type_traits>

#include "error_chain/any_error.hpp"
#include "error_chain/detail/presentation.hpp"
#include "error_chain/result.hpp"

// An error chain: `{}` its message, `{:r}` its render.
namespace fmt {

template <>
struct formatter<error_chain::AnyError> {
  constexpr auto parse(format_parse_context& context) -> decltype(context.begin()) {
    const auto* at = context.begin();
    if (!error_chain::detail::parse_presentation(at, context.end(), render_)) {
      FMT_THROW(format_error(error_chain::detail::unknown_presentation));
    }
    return at;
  }

  template <class Context>
  auto format(const error_chain::AnyError& error, Context& context) const
      -> decltype(context.out()) {
    const std::string text = error_chain::detail::presentation_of(error, render_);
    return std::copy(text.begin(), text.end(), context.out());
  }

 private:
  bool render_ = false;
};

// A result: its value as `{}` formats it, or its error as above.
template <class T>
requires(std::is_void_v<T> || is_formattable<T>::value) struct formatter<error_chain::Result<T>>
    : formatter<error_chain::AnyError> {
  template <class Context>
  auto format(const error_chain::Result<T>& result, Context& context) const
      -> decltype(context.out()) {
    if (!result.has_value()) {
      return formatter<error_chain::AnyError>::format(result.error(), context);
    }
    if constexpr (std::is_void_v<T>) {
      return fmt::format_to(context.out(), "{}", error_chain::detail::success_text);
    } else {
      return fmt::format_to(context.out(), "{}", *result);
    }
  }
};

}  // namespace fmt
