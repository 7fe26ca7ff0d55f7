// SPDX-License-Identifier: BSL-1.0
// Passing an error up to the caller in one line.
//
// `ERROR_CHAIN_TRY(expression)` evaluates a `Result` once and returns its
// error from the enclosing function when it holds one;
// `ERROR_CHAIN_TRY_ASSIGN(target, expression)` also declares or assigns
// `target` with its value otherwise. The enclosing function (or lambda) must
// declare a `Result` return type: anywhere else the return does not compile,
// and says why. Each macro that passes an error up records where, in the
// error's trace (trace.hpp). In a coroutine, `ERROR_CHAIN_CO_TRY` and
// `ERROR_CHAIN_CO_TRY_ASSIGN` do the same with `co_return`, for a coroutine
// whose promise takes a `Result` through it. Included by result.hpp, which is
// what to include: the macros take a `Result`, which this header does not
// define.
#pragma once

#include <cstdlib>
#include <type_traits>
#include <utility>

#include "error_chain/any_error.hpp"
#include "error_chain/detail/config.hpp"
#include "error_chain/detail/node.hpp"
#include "error_chain/detail/result_storage.hpp"
#include "error_chain/format.hpp"
#include "error_chain/trace.hpp"

namespace error_chain::detail {

// An error on its way up to the caller, which any `Result` takes as it is.
struct Propagated {
  AnyError error;

  // `error`, with `step` recorded in its trace; nowhere records nothing.
  [[nodiscard]] static Propagated passed_up(AnyError error, const TraceStep& step) noexcept {
    const Node* const top = NodeAccess::node(error);
    if (top == nullptr || step.file == nullptr) {
      return {std::move(error)};
    }
    static_cast<void>(NodeAccess::take(std::move(error)));
    // NOLINTNEXTLINE(*-union-access): the stand-in is the holder's one member
    return {NodeAccess::adopt(pass_up_node(top, step, &moved_from_holder.node))};
  }

  // Anything but a `Result` that is asked to take one was returned from by
  // the propagation macros, whose function must return a `Result`.
  template <class Other>
  requires(!is_result<Other>)
  // NOLINTNEXTLINE(google-explicit-constructor,hicpp-explicit-conversions)
  operator Other() const {
    static_assert(never<Other>,
                  "ERROR_CHAIN_TRY and ERROR_CHAIN_TRY_ASSIGN return the error from the "
                  "enclosing function, which must return a Result; ERROR_CHAIN_CO_TRY and "
                  "ERROR_CHAIN_CO_TRY_ASSIGN co_return it, and the coroutine must take a Result");
    std::abort();
  }
};

// How a propagation macro holds the `Result` of its expression, whose
// `decltype((expression))` is `Type`: an lvalue by reference, as the
// caller's object outlives the macro; any rvalue as an object of the macro's
// own, as the temporary that an xvalue such as `std::move(f())` refers to
// dies at the end of the declaration. A prvalue initialises that object in
// place; an xvalue is moved into it, and a const xvalue, which cannot be
// moved from, is copied, sharing its error as a copy does (`CopiedResult`).
template <class Type>
struct CopiedResult;
template <class Type>
struct HeldResultOf {
  using type = std::remove_cv_t<Type>;
};
template <class Type>
struct HeldResultOf<Type&> {
  using type = Type&;
};
template <class Type>
struct HeldResultOf<Type&&> {
  using type = Type;
};
template <class Type>
struct HeldResultOf<const Type&&> {
  using type = CopiedResult<Type>;
};
template <class Type>
using HeldResult = typename HeldResultOf<Type>::type;

// A copy of a const rvalue `Result`, which cannot be moved from. The source
// is asked about as it is copied: the macro asks the copy, and nobody can
// ask the source after the macro, which a checked build would otherwise take
// for a `Result` whose error was dropped unasked.
template <class Type>
struct CopiedResult {
  // Copy-initialised by the macro from the expression.
  // NOLINTNEXTLINE(google-explicit-constructor,hicpp-explicit-conversions)
  CopiedResult(const Type&& source) : result(source) { static_cast<void>(source.has_value()); }

  Type result;
};

// The `Result` that a propagation macro holds, whichever way it holds it.
template <class Type>
Type& held_result(Type& held) noexcept {
  return held;
}
template <class Type>
Type& held_result(CopiedResult<Type>& held) noexcept {
  return held.result;
}
template <class Type>
const Type& held_result(const CopiedResult<Type>& held) noexcept {
  return held.result;
}

// What a coroutine macro holds of its expression: as `HeldResult` says, from
// the category that deduction reads, a prvalue moved into an object of the
// macro's own.
template <class Source>
HeldResult<Source&&> held_in_coroutine(Source&& source) {
  return std::forward<Source>(source);
}

struct PropagationAccess {
  // Whether the `Result` that a propagation macro holds, as `Held` (an
  // object of its own, or a reference to the caller's lvalue), holds a
  // value.
  template <class Held>
  [[nodiscard]] static bool holds_value(const std::remove_reference_t<Held>& result) noexcept {
    static_assert(is_result<std::remove_cvref_t<decltype(held_result(result))>>,
                  "ERROR_CHAIN_TRY and ERROR_CHAIN_TRY_ASSIGN take an expression of a Result type");
    return held_result(result).has_value();
  }

  // The error to return, with `step` recorded in its trace: taken from a
  // `Result` the macro holds itself, which nobody sees again (an rvalue of
  // the caller's was moved into it, leaving the stand-in that a move
  // leaves); shared from an lvalue, which still holds it and therefore
  // records no step.
  template <class Held>
  [[nodiscard]] static Propagated pass_up(std::remove_reference_t<Held>& result,
                                          const TraceStep& step) noexcept {
    static_assert(!std::is_rvalue_reference_v<Held>, "the macros hold an rvalue by value");
    if constexpr (std::is_lvalue_reference_v<Held>) {
      return std::as_const(result).propagate(step);
    } else {
      return Propagated::passed_up(held_result(result).take_error_of_expiring(), step);
    }
  }

  // The value to assign, once the macro has checked that there is one:
  // moved from the macro's own object, copied from an lvalue.
  template <class Held>
  [[nodiscard]] static decltype(auto) value(std::remove_reference_t<Held>& result) noexcept {
    if constexpr (std::is_lvalue_reference_v<Held>) {
      return std::as_const(result).checked_value();
    } else {
      return std::move(held_result(result)).checked_value();
    }
  }
};

}  // namespace error_chain::detail

// NOLINTBEGIN(cppcoreguidelines-macro-usage): an early return needs a macro

// Evaluates `expression`, a `Result`, once, and returns its error from the
// enclosing function (whose return type is any `Result`) when it holds one.
#define ERROR_CHAIN_TRY(...)                                                             \
  ERROR_CHAIN_DETAIL_TRY(RETURN, ERROR_CHAIN_DETAIL_NAME(error_chain_try_, __COUNTER__), \
                         __VA_ARGS__)

// Evaluates `expression`, the last argument, a `Result`, once: returns its
// error from the enclosing function when it holds one, and otherwise
// declares or assigns `target`, every argument before it, with its value:
// `const int key`, `const auto [x, y]` or an existing variable. An
// expression with a comma outside parentheses goes in parentheses.
#define ERROR_CHAIN_TRY_ASSIGN(...)                                                             \
  ERROR_CHAIN_DETAIL_TRY_ASSIGN(RETURN, ERROR_CHAIN_DETAIL_NAME(error_chain_try_, __COUNTER__), \
                                ERROR_CHAIN_DETAIL_LAST(__VA_ARGS__),                           \
                                ERROR_CHAIN_DETAIL_ALL_BUT_LAST(__VA_ARGS__))

// `ERROR_CHAIN_TRY` in a coroutine, with `co_return`: its promise must take
// a `Result` through `co_return` (a task of a `Result`). The plain macros'
// `return` does not compile in a coroutine.
#define ERROR_CHAIN_CO_TRY(...)                                                             \
  ERROR_CHAIN_DETAIL_TRY(CO_RETURN, ERROR_CHAIN_DETAIL_NAME(error_chain_try_, __COUNTER__), \
                         __VA_ARGS__)

// `ERROR_CHAIN_TRY_ASSIGN` in a coroutine, with `co_return`, whose promise
// must take a `Result` as for `ERROR_CHAIN_CO_TRY`.
#define ERROR_CHAIN_CO_TRY_ASSIGN(...)                                                             \
  ERROR_CHAIN_DETAIL_TRY_ASSIGN(CO_RETURN, ERROR_CHAIN_DETAIL_NAME(error_chain_try_, __COUNTER__), \
                                ERROR_CHAIN_DETAIL_LAST(__VA_ARGS__),                              \
                                ERROR_CHAIN_DETAIL_ALL_BUT_LAST(__VA_ARGS__))

// Declares `result`, holding the expression's `Result` as `HeldResult`
// says, from the expression's category, which `decltype` reads without
// evaluating it. The expression initialises it as the right operand of a
// comma whose left does nothing: that keeps its category, so a prvalue
// still makes the object in place, but keeps clang from reading the
// caller's `std::move(f())` as the declaration's own move of a temporary
// (-Wpessimizing-move), which the macro needs.
#define ERROR_CHAIN_DETAIL_HOLD_RETURN(result, ...) \
  ::error_chain::detail::HeldResult<decltype((__VA_ARGS__))> result = ((void)0, __VA_ARGS__)

// The same in a coroutine, where the expression is often a `co_await`,
// which `decltype` may not hold: a function template reads its category
// instead, and so moves a prvalue into the macro's own object rather than
// making it in place. The comma is there for clang, as above.
#define ERROR_CHAIN_DETAIL_HOLD_CO_RETURN(result, ...) \
  decltype(auto) result = ::error_chain::detail::held_in_coroutine(((void)0, __VA_ARGS__))

// `mode` is RETURN or CO_RETURN, the plain macros' or the coroutine ones'.
#define ERROR_CHAIN_DETAIL_TRY(mode, result, ...)                                      \
  if (ERROR_CHAIN_DETAIL_HOLD_##mode(result, __VA_ARGS__);                             \
      ::error_chain::detail::PropagationAccess::holds_value<decltype(result)>(result)) \
      [[likely]] {                                                                     \
  } else                                                                               \
    ERROR_CHAIN_DETAIL_EXIT_##mode(result)

#define ERROR_CHAIN_DETAIL_TRY_ASSIGN(mode, result, expression, ...)                    \
  ERROR_CHAIN_DETAIL_HOLD_##mode(result, expression);                                   \
  if (!::error_chain::detail::PropagationAccess::holds_value<decltype(result)>(result)) \
      [[unlikely]] {                                                                    \
    ERROR_CHAIN_DETAIL_EXIT_##mode(result);                                             \
  }                                                                                     \
  __VA_ARGS__ = ::error_chain::detail::PropagationAccess::value<decltype(result)>(result)

// The co_return of the coroutine macros. A promise with no `return_value`
// refuses it in words of the compiler's own, which then shows this line.
#define ERROR_CHAIN_DETAIL_EXIT_CO_RETURN(result) \
  co_return ERROR_CHAIN_DETAIL_PASS_UP(result) /* the coroutine's promise must take a Result */

// The return of the plain macros. A function whose return type is no `Result`
// refuses it: `Propagated` says why when it is asked to convert, but a
// `void` function refuses any value before that, in words of the compiler's
// own; the compiler then shows this line, which says what is wrong. The
// return is a braced list, so that a lambda without a declared return type
// cannot deduce a type from it.
#define ERROR_CHAIN_DETAIL_EXIT_RETURN(result) \
  return { ERROR_CHAIN_DETAIL_PASS_UP(result) } /* the enclosing function must return a Result */
#define ERROR_CHAIN_DETAIL_PASS_UP(result)                                    \
  ::error_chain::detail::PropagationAccess::pass_up<decltype(result)>(result, \
                                                                      ERROR_CHAIN_DETAIL_STEP)

// The place a macro passes an error up from, or nowhere when traces are off.
#if ERROR_CHAIN_DETAIL_TRACES
#define ERROR_CHAIN_DETAIL_STEP ::error_chain::TraceStep::current()
#else
#define ERROR_CHAIN_DETAIL_STEP ::error_chain::TraceStep()
#endif

#define ERROR_CHAIN_DETAIL_NAME(prefix, counter) ERROR_CHAIN_DETAIL_JOIN(prefix, counter)
#define ERROR_CHAIN_DETAIL_JOIN(prefix, counter) prefix##counter

// The last of up to 16 arguments, and all of them but the last.
#define ERROR_CHAIN_DETAIL_COUNT(...) \
  ERROR_CHAIN_DETAIL_COUNT_OF(__VA_ARGS__, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0)
#define ERROR_CHAIN_DETAIL_COUNT_OF(a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, \
                                    a15, a16, count, ...)                                        \
  count
#define ERROR_CHAIN_DETAIL_LAST(...)                                                       \
  ERROR_CHAIN_DETAIL_NAME(ERROR_CHAIN_DETAIL_LAST_, ERROR_CHAIN_DETAIL_COUNT(__VA_ARGS__)) \
  (__VA_ARGS__)
#define ERROR_CHAIN_DETAIL_ALL_BUT_LAST(...)                                                       \
  ERROR_CHAIN_DETAIL_NAME(ERROR_CHAIN_DETAIL_ALL_BUT_LAST_, ERROR_CHAIN_DETAIL_COUNT(__VA_ARGS__)) \
  (__VA_ARGS__)
#define ERROR_CHAIN_DETAIL_LAST_2(a1, a2) a2
#define ERROR_CHAIN_DETAIL_LAST_3(a1, a2, a3) a3
#define ERROR_CHAIN_DETAIL_LAST_4(a1, a2, a3, a4) a4
#define ERROR_CHAIN_DETAIL_LAST_5(a1, a2, a3, a4, a5) a5
#define ERROR_CHAIN_DETAIL_LAST_6(a1, a2, a3, a4, a5, a6) a6
#define ERROR_CHAIN_DETAIL_LAST_7(a1, a2, a3, a4, a5, a6, a7) a7
#define ERROR_CHAIN_DETAIL_LAST_8(a1, a2, a3, a4, a5, a6, a7, a8) a8
#define ERROR_CHAIN_DETAIL_LAST_9(a1, a2, a3, a4, a5, a6, a7, a8, a9) a9
#define ERROR_CHAIN_DETAIL_LAST_10(a1, a2, a3, a4, a5, a6, a7, a8, a9, a10) a10
#define ERROR_CHAIN_DETAIL_LAST_11(a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11) a11
#define ERROR_CHAIN_DETAIL_LAST_12(a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12) a12
#define ERROR_CHAIN_DETAIL_LAST_13(a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13) a13
#define ERROR_CHAIN_DETAIL_LAST_14(a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14) a14
#define ERROR_CHAIN_DETAIL_LAST_15(a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, \
                                   a15)                                                         \
  a15
#define ERROR_CHAIN_DETAIL_LAST_16(a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, \
                                   a15, a16)                                                    \
  a16
#define ERROR_CHAIN_DETAIL_ALL_BUT_LAST_2(a1, a2) a1
#define ERROR_CHAIN_DETAIL_ALL_BUT_LAST_3(a1, a2, a3) a1, a2
#define ERROR_CHAIN_DETAIL_ALL_BUT_LAST_4(a1, a2, a3, a4) a1, a2, a3
#define ERROR_CHAIN_DETAIL_ALL_BUT_LAST_5(a1, a2, a3, a4, a5) a1, a2, a3, a4
#define ERROR_CHAIN_DETAIL_ALL_BUT_LAST_6(a1, a2, a3, a4, a5, a6) a1, a2, a3, a4, a5
#define ERROR_CHAIN_DETAIL_ALL_BUT_LAST_7(a1, a2, a3, a4, a5, a6, a7) a1, a2, a3, a4, a5, a6
#define ERROR_CHAIN_DETAIL_ALL_BUT_LAST_8(a1, a2, a3, a4, a5, a6, a7, a8) a1, a2, a3, a4, a5, a6, a7
#define ERROR_CHAIN_DETAIL_ALL_BUT_LAST_9(a1, a2, a3, a4, a5, a6, a7, a8, a9) \
  a1, a2, a3, a4, a5, a6, a7, a8
#define ERROR_CHAIN_DETAIL_ALL_BUT_LAST_10(a1, a2, a3, a4, a5, a6, a7, a8, a9, a10) \
  a1, a2, a3, a4, a5, a6, a7, a8, a9
#define ERROR_CHAIN_DETAIL_ALL_BUT_LAST_11(a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11) \
  a1, a2, a3, a4, a5, a6, a7, a8, a9, a10
#define ERROR_CHAIN_DETAIL_ALL_BUT_LAST_12(a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12) \
  a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11
#define ERROR_CHAIN_DETAIL_ALL_BUT_LAST_13(a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13) \
  a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12
#define ERROR_CHAIN_DETAIL_ALL_BUT_LAST_14(a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, \
                                           a14)                                                    \
  a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13
#define ERROR_CHAIN_DETAIL_ALL_BUT_LAST_15(a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, \
                                           a14, a15)                                               \
  a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14
#define ERROR_CHAIN_DETAIL_ALL_BUT_LAST_16(a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, \
                                           a14, a15, a16)                                          \
  a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15

// NOLINTEND(cppcoreguidelines-macro-usage)
