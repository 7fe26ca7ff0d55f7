// SPDX-License-Identifier: BSL-1.0
// An error chain thrown as an exception.
//
// For code that reports failures by throwing: `throw_error` throws a chain as
// an `ErrorException`, a `std::runtime_error` whose `what()` is the chain's
// message and which gives the chain back, typed causes and all. Catching it
// through `current_exception` (exception.hpp) returns that very chain. Only
// in builds with exceptions.
#pragma once

#include "error_chain/detail/config.hpp"

#if ERROR_CHAIN_DETAIL_EXCEPTIONS

#include <stdexcept>
#include <utility>

#include "error_chain/any_error.hpp"

namespace error_chain {

// An exception that carries an error chain. Copying it never throws.
class ErrorException : public std::runtime_error {
 public:
  // Carries `error`; `what()` is its message, taken now.
  explicit ErrorException(AnyError error)
      : std::runtime_error(error.Error()), error_(std::move(error)) {}

  // The chain it carries.
  [[nodiscard]] const AnyError& error() const noexcept { return error_; }

 private:
  AnyError error_;
};

// Throws `error` as an `ErrorException`.
[[noreturn]] inline void throw_error(AnyError error) { throw ErrorException(std::move(error)); }

}  // namespace error_chain

#endif
