// SPDX-License-Identifier: BSL-1.0
// Errors and results on a `std::ostream`.
//
// `out << error` writes the message of an error's chain, as `Error()` gives
// it; `out << result` writes a result's value, or its error's message, and
// "success" for a `Result<void>` that holds no error. A log that should show
// the chain one error a line writes `render(error)` instead.
#pragma once

#include <ostream>
#include <type_traits>

#include "error_chain/any_error.hpp"
#include "error_chain/detail/presentation.hpp"
#include "error_chain/result.hpp"

namespace error_chain {

// Writes the message of `error`'s chain; nothing when it holds no error.
std::ostream& operator<<(std::ostream& out, const AnyError& error);

// Writes the value of `result`, or the message of its error.
template <class T>
requires std::is_void_v<T> || requires(std::ostream& out, const T& value) { out << value; }
std::ostream& operator<<(std::ostream& out, const Result<T>& result);

// ---------------------------------------------------------------------------

inline std::ostream& operator<<(std::ostream& out, const AnyError& error) {
  return out << error.Error();
}

template <class T>
requires std::is_void_v<T> || requires(std::ostream& out, const T& value) { out << value; }
std::ostream& operator<<(std::ostream& out, const Result<T>& result) {
  if (!result.has_value()) {
    return out << result.error();
  }
  if constexpr (std::is_void_v<T>) {
    return out << detail::success_text;
  } else {
    return out << *result;
  }
}

}  // namespace error_chain
