// SPDX-License-Identifier: BSL-1.0
// Exceptions into error chains, and back.
//
// Code that throws meets code that returns errors at a `catch`:
// `current_exception()` turns the exception being handled into an error, an
// `ExceptionError` that keeps the exception itself, so that it can be thrown
// again intact, and `try_invoke` runs a callable that may throw and returns a
// `Result`. The other way, `throw_error` (error_exception.hpp) throws a chain,
// and catching it gives the same chain back. Only in builds with exceptions:
// without them this header declares nothing, and a compiled core built
// without them holds none of its functions.
//
//     try {
//       parse(text);
//     } catch (...) {
//       return error_chain::wrap("parsing %s: %w", path, error_chain::current_exception());
//     }
#pragma once

#include "error_chain/detail/config.hpp"

#if ERROR_CHAIN_DETAIL_EXCEPTIONS

#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

// The unwinding that ends a thread is an exception of its own in glibc's C++
// runtime, which must not be swallowed.
#if ERROR_CHAIN_DETAIL_FORCED_UNWIND
#include <cxxabi.h>
#endif

#include "error_chain/any_error.hpp"
#include "error_chain/error_exception.hpp"
#include "error_chain/result.hpp"
#include "error_chain/source_location.hpp"
#include "error_chain/system_error.hpp"

namespace error_chain {

// An error made from an exception, which it keeps. An exception that carries
// a `std::error_code` (a `std::system_error`, such as
// `std::filesystem::filesystem_error` or `std::ios_base::failure`, or a
// `std::future_error`) has that code as its cause, a `SystemError`, so that
// `has_condition` and `first_error_code` find it.
class ExceptionError {
 public:
  // Recognised by this name in every library and plugin.
  static constexpr std::string_view error_name = "error_chain.ExceptionError";

  // Keeps `exception`. Its message is `what()` for a `std::exception`, and
  // says what else it is otherwise.
  ERROR_CHAIN_DETAIL_CORE explicit ExceptionError(std::exception_ptr exception);

  // The message, taken when the error was made.
  [[nodiscard]] const std::string& Error() const noexcept { return message_; }

  // The code that the exception carries, as a `SystemError`; none for an
  // exception without one.
  [[nodiscard]] const AnyError& cause() const noexcept { return code_; }

  // The exception itself.
  [[nodiscard]] const std::exception_ptr& exception() const noexcept { return exception_; }

  // Throws the exception again, the very object that was caught; throws
  // `std::bad_exception` when none was kept.
  [[noreturn]] ERROR_CHAIN_DETAIL_CORE void rethrow() const;

 private:
  std::exception_ptr exception_;
  std::string message_;
  AnyError code_;
};

// The exception being handled, as an error made at `where`: the chain itself
// when it is an `ErrorException` (or `bad_result_access`), else an
// `ExceptionError` that keeps it. Outside a handler, an `ExceptionError` that
// says no exception was being handled. Never an empty chain: an
// `ErrorException` that carries none is kept as any other exception.
[[nodiscard]] ERROR_CHAIN_DETAIL_CORE AnyError
current_exception(SourceLocation where = SourceLocation::current());

namespace detail {
template <class Type>
struct result_of_call {
  using type = Result<Type>;
};
template <class Type>
struct result_of_call<Result<Type>> {
  using type = Result<Type>;
};

// What `try_invoke` returns for a call of `Function` with `Arguments`.
template <class Function, class... Arguments>
using TryInvokeResult = typename result_of_call<
    std::remove_cvref_t<std::invoke_result_t<Function, Arguments...>>>::type;
}  // namespace detail

// Calls `function` with `arguments`: its value, or, when it throws, the
// exception as `current_exception()` makes it, with no place of its own (the
// throw's is not known). A function that returns a `Result` gives that
// `Result` as it is. The unwinding that ends a thread (`pthread_exit`,
// cancellation) is not an error, and goes on through.
template <class Function, class... Arguments>
[[nodiscard]] detail::TryInvokeResult<Function, Arguments...> try_invoke(Function&& function,
                                                                         Arguments&&... arguments);

// ---------------------------------------------------------------------------

// The unwinding that ends a thread carries no object, so the handler that
// lets it through binds its reference to none: the undefined-behaviour
// sanitizer's null check, which would take that for a fault, is off here.
template <class Function, class... Arguments>
ERROR_CHAIN_DETAIL_NO_NULL_CHECK detail::TryInvokeResult<Function, Arguments...> try_invoke(
    Function&& function, Arguments&&... arguments) {
  try {
    if constexpr (std::is_void_v<std::invoke_result_t<Function, Arguments...>>) {
      std::invoke(std::forward<Function>(function), std::forward<Arguments>(arguments)...);
      return {};
    } else {
      return std::invoke(std::forward<Function>(function), std::forward<Arguments>(arguments)...);
    }
  }
#if ERROR_CHAIN_DETAIL_FORCED_UNWIND
  catch (abi::__forced_unwind&) {
    throw;
  }
#endif
  catch (...) {
    return current_exception(SourceLocation());
  }
}

}  // namespace error_chain

#if ERROR_CHAIN_DETAIL_HEADER_ONLY
#include "error_chain/detail/core/exception.hpp"
#endif

#endif
