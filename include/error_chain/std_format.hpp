// SPDX-License-Identifier: BSL-1.0
// Errors and results in `std::format`, where the standard library has it.
//
// The same presentations as fmt.hpp gives {fmt}: `{}` an error's message, or
// a result's value or its error's message; `{:r}` an error's render. Where
// the standard library has no usable `<format>` (libstdc++ before 13, libc++
// before 16 or without -fexperimental-library), this header declares nothing.
#pragma once

#include "error_chain/detail/config.hpp"

#if ERROR_CHAIN_DETAIL_STD_FORMAT

#include <algorithm>
#include <format>
#include <string>
#include <type_traits>

#include "error_chain/any_error.hpp"
#include "error_chain/detail/presentation.hpp"
#include "error_chain/result.hpp"

// An error chain: `{}` its message, `{:r}` its render.
namespace std {

template <>
struct formatter<error_chain::AnyError, char> {
  constexpr auto parse(std::format_parse_context& context) {
    auto at = context.begin();
    if (!error_chain::detail::parse_presentation(at, context.end(), render_)) {
      throw std::format_error(error_chain::detail::unknown_presentation);
    }
    return at;
  }

  template <class Context>
  auto format(const error_chain::AnyError& error, Context& context) const {
    const std::string text = error_chain::detail::presentation_of(error, render_);
    return std::copy(text.begin(), text.end(), context.out());
  }

 private:
  bool render_ = false;
};

// A result: its value as `{}` formats it, or its error as above.
template <class T>
requires std::is_void_v<T> || std::is_default_constructible_v<std::formatter<T, char>>
struct formatter<error_chain::Result<T>, char> : formatter<error_chain::AnyError, char> {
  template <class Context>
  auto format(const error_chain::Result<T>& result, Context& context) const {
    if (!result.has_value()) {
      return formatter<error_chain::AnyError, char>::format(result.error(), context);
    }
    if constexpr (std::is_void_v<T>) {
      return std::format_to(context.out(), "{}", error_chain::detail::success_text);
    } else {
      return std::format_to(context.out(), "{}", *result);
    }
  }
};

}  // namespace std

#endif
