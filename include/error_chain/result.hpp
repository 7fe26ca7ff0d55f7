// SPDX-License-Identifier: BSL-1.0
// Functions that return a value or an error chain.
//
// `Result<T>` holds either a `T` or a non-empty error chain, and
// `Result<void>` success or an error. It behaves as
// `std::expected<T, AnyError>` does, member for member, with the same
// constraints, `noexcept` and exception guarantees, so every type trait
// answers as it would for that type. The differences, each for a reason:
//   - An error enters as an error value (recording where, as `AnyError` does)
//     or as an `AnyError`; there is no `unexpected`.
//   - `error()` gives a `const AnyError&`, as a chain is immutable; on an
//     rvalue it gives an `AnyError` of its own, so that `f().error()` never
//     refers into a destroyed `Result`.
//   - A `Result` moved from while it held an error holds a stand-in error that
//     says so, never no error: a moved-from `Result` never reports success.
//   - `==` compares errors as `AnyError` does, by identity.
//   - Wrong accesses (`*r` on an error, `error()` on a value) abort, printing
//     the chain, instead of being undefined. `error()` takes the place of its
//     call as a defaulted argument, for that abort to name it.
//   - An empty `AnyError` is no error: it makes a `Result<void>` a success.
//
// `wrap_error` adds context on the way up; `ERROR_CHAIN_TRY` and
// `ERROR_CHAIN_TRY_ASSIGN` (try.hpp, included here) pass an error up in one
// line. Nothing here needs exceptions: only `value()` on an error throws, and
// only where exceptions are enabled.
//
// Checked builds (`ERROR_CHAIN_CHECKED` defined) abort, printing the error's
// `render`, when a `Result` that holds an error is destroyed or assigned over
// before anyone asked whether it holds one. Copies and moves carry whether it
// was asked; a `Result` destroyed by an exception unwinding through it is
// exempt. A callee that asks and then returns the `Result` hands its caller
// an asked `Result`: the mark cannot tell whose question it was.
//
// Units built with and without `ERROR_CHAIN_CHECKED` must not share a
// `Result`, as the mark changes its layout. The two modes give `Result`
// different names for the linker (detail/config.hpp), so a function whose
// signature names a `Result` links in one mode only, on every target and
// across shared libraries. On ELF targets with g++ or clang++, every unit
// also carries symbols of its mode (detail/result_storage.hpp) that ld.bfd,
// gold and lld refuse to link with the other mode's, so no program or shared
// library links with units of both, even where they share only a struct with
// a `Result` member, which no name shows. Not caught: such a struct passed
// between a program and a shared library of the other mode (each link is
// checked on its own), and, elsewhere (Windows, macOS, MSVC), everything but
// the signatures. Not reliably caught: units built for clang++'s ThinLTO, or
// some but not all for its LTO, when lld links them.
#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "error_chain/detail/config.hpp"
#if ERROR_CHAIN_DETAIL_STD_EXPECTED
#include <expected>
#endif

#include "error_chain/any_error.hpp"
#include "error_chain/attach.hpp"
#include "error_chain/detail/result_constraints.hpp"
#include "error_chain/detail/result_storage.hpp"
#include "error_chain/detail/wrap_text.hpp"
#include "error_chain/error.hpp"
#include "error_chain/error_exception.hpp"
#include "error_chain/format.hpp"
#include "error_chain/source_location.hpp"
#include "error_chain/trace.hpp"
#include "error_chain/try.hpp"

namespace error_chain {

#if ERROR_CHAIN_DETAIL_EXCEPTIONS
// What `Result::value()` throws on an error: an `ErrorException` carrying the
// chain, so that `what()` is its message and `error()` the chain itself.
class bad_result_access : public ErrorException {
 public:
  using ErrorException::ErrorException;
};
#endif

inline namespace ERROR_CHAIN_DETAIL_RESULT_NAMESPACE {

// A `T`, or the error chain that kept one from being made.
template <class T>
class [[nodiscard]] ERROR_CHAIN_DETAIL_RESULT_ABI_TAG Result : private detail::ResultStorage<T> {
  static_assert(!std::is_same_v<std::remove_cv_t<T>, AnyError>,
                "a Result<AnyError> could not tell a value from an error");
  static_assert(!std::is_reference_v<T> && !std::is_array_v<T> && !std::is_function_v<T>,
                "a Result holds an object type or void");
  static_assert(!std::is_same_v<std::remove_cv_t<T>, std::in_place_t>,
                "a Result cannot hold std::in_place_t");

  using Storage = detail::ResultStorage<T>;

 public:
  // The type of the value it may hold.
  using value_type = T;
  // The type of the error it may hold.
  using error_type = AnyError;
  // A `Result` of another value type.
  template <class U>
  using rebind = Result<U>;

  // ---- construction -------------------------------------------------------

  // A value-initialized `T`, or success for `Result<void>`.
  Result() noexcept(std::is_void_v<T> || std::is_nothrow_default_constructible_v<T>) requires(
      std::is_void_v<T> || std::is_default_constructible_v<T>)
      : Storage(std::in_place) {}

  // A copy: of the value, or sharing the error.
  Result(const Result& other) noexcept(
      detail::nothrow_copy_constructible<T>) requires detail::copy_constructible<T>
      : Storage(detail::FromOther{}, static_cast<const Storage&>(other)) {}

  // What `other` held. `other` keeps a moved-from value, or a stand-in error
  // that says its error was moved.
  // As std::expected's, the moves and swaps may throw exactly what `T`'s own
  // may throw, and are noexcept where those are.
  // NOLINTBEGIN(bugprone-exception-escape,hicpp-noexcept-move,performance-noexcept-move-constructor)
  Result(Result&& other) noexcept(
      detail::nothrow_move_constructible<T>) requires detail::move_constructible<T>
      : Storage(detail::FromOther{}, static_cast<Storage&&>(other)) {}
  // NOLINTEND(bugprone-exception-escape,hicpp-noexcept-move,performance-noexcept-move-constructor)

  // The value of `other` converted to `T`, or its error, shared; explicit
  // where `U` converts to `T` only explicitly.
  template <class U>
  requires detail::converts_from_result<T, U, const U&>
  // NOLINTNEXTLINE(google-explicit-constructor,hicpp-explicit-conversions): explicit(...)
  explicit(!std::is_convertible_v<const U&, T>) Result(const Result<U>& other)
      : Storage(detail::FromOther{}, static_cast<const detail::ResultStorage<U>&>(other)) {}

  // The same, taking what `other` held.
  template <class U>
  requires detail::converts_from_result<T, U, U>
  // NOLINTNEXTLINE(google-explicit-constructor,hicpp-explicit-conversions): explicit(...)
  explicit(!std::is_convertible_v<U, T>) Result(Result<U>&& other)
      : Storage(detail::FromOther{}, static_cast<detail::ResultStorage<U>&&>(other)) {}

  // Holds `value`; implicit where `Source` converts to `T`.
  template <class Source = std::conditional_t<std::is_void_v<T>, int, T>>
  requires detail::value_source<T, Source>
  // NOLINTNEXTLINE(bugprone-forwarding-reference-overload,google-explicit-constructor,hicpp-explicit-conversions)
  explicit(!std::is_convertible_v<Source, T>) Result(Source&& value)
      : Storage(std::in_place, std::forward<Source>(value)) {}

  // Holds a `T` made from `arguments`.
  template <class... Arguments>
  requires(!std::is_void_v<T> &&
           std::is_constructible_v<T, Arguments...>) explicit Result(std::in_place_t /*tag*/,
                                                                     Arguments&&... arguments)
      : Storage(std::in_place, std::forward<Arguments>(arguments)...) {}
  // Success, for `Result<void>`: nothing is made, so nothing can throw.
  explicit Result(std::in_place_t /*tag*/) noexcept requires std::is_void_v<T>
      : Storage(std::in_place) {}

  // Holds a `T` made from `list` and `arguments`.
  template <class Element, class... Arguments>
  requires(
      !std::is_void_v<T> &&
      std::is_constructible_v<T, std::initializer_list<Element>&,
                              Arguments...>) explicit Result(std::in_place_t /*tag*/,
                                                             std::initializer_list<Element> list,
                                                             Arguments&&... arguments)
      : Storage(std::in_place, list, std::forward<Arguments>(arguments)...) {}

  // Holds the chain of `error`. An empty `AnyError` is no error: for
  // `Result<void>` it is success; for any other `T`, which has no value to
  // hold, it is a programming error, and aborts naming `where`.
  // NOLINTNEXTLINE(google-explicit-constructor,hicpp-explicit-conversions)
  Result(AnyError error, SourceLocation where = SourceLocation::current()) noexcept
      : Storage(held_error(std::move(error), where)) {}

  // Holds a new chain of `error`, made at `where`.
  template <class Error>
  requires detail::error_other_than_any<std::remove_cvref_t<Error>> &&
      (!detail::value_and_error<T, Error>)
      // NOLINTNEXTLINE(google-explicit-constructor,hicpp-explicit-conversions,bugprone-forwarding-reference-overload)
      Result(Error&& error, SourceLocation where = SourceLocation::current())
      : Storage(make_error(std::forward<Error>(error), where)) {}

  // A type that is both a `T` and an error: which one is meant must be said,
  // as `Result<T>(std::in_place, value)` or `Result<T>(AnyError(error))`.
  template <class Source>
  requires detail::value_and_error<T, Source>
  // NOLINTNEXTLINE(google-explicit-constructor,hicpp-explicit-conversions,bugprone-forwarding-reference-overload)
  Result(Source&& both_a_value_and_an_error_so_write_in_place_or_AnyError)
  = delete;

  // A type that gives a message but is no error, nor a `T`: refused, saying
  // what an error declares, rather than only that it does not convert.
  template <class Source>
  requires detail::message_but_no_error<T, Source>
  // NOLINTNEXTLINE(google-explicit-constructor,hicpp-explicit-conversions,bugprone-forwarding-reference-overload)
  Result(Source&& /*not_an_error*/) : Result(detail::Propagated{}) {
    static_assert(detail::never<Source>,
                  "a Result is made from its value, an AnyError or an error, and this type is "
                  "none of them: an error type gives its message through "
                  "`std::string Error() const`");
  }

  // An error passed up by `ERROR_CHAIN_TRY` and `ERROR_CHAIN_TRY_ASSIGN`.
  // NOLINTNEXTLINE(google-explicit-constructor,hicpp-explicit-conversions)
  Result(detail::Propagated&& propagated) noexcept : Storage(std::move(propagated.error)) {}

  ~Result() = default;

  // ---- assignment ---------------------------------------------------------

  // Holds a copy of what `other` holds: its value, or its error, shared.
  // Strong guarantee when a value replaces an error.
  Result& operator=(const Result& other) noexcept(
      detail::nothrow_copy_assignable<T>) requires detail::copy_assignable<T> {
    if (this != &other) {
      this->assign(static_cast<const Storage&>(other));
    }
    return *this;
  }

  // Holds what `other` held; `other` is left as a move leaves it.
  // NOLINTBEGIN(bugprone-exception-escape,hicpp-noexcept-move,performance-noexcept-move-constructor)
  Result& operator=(Result&& other) noexcept(
      detail::nothrow_move_assignable<T>) requires detail::move_assignable<T> {
    if (this != &other) {
      this->assign(static_cast<Storage&&>(other));
    }
    return *this;
  }
  // NOLINTEND(bugprone-exception-escape,hicpp-noexcept-move,performance-noexcept-move-constructor)

  // Holds a value made from `value`, by `T`'s assignment when it holds one.
  template <class Source = std::conditional_t<std::is_void_v<T>, int, T>>
  requires detail::value_assignable_from<T, Source> Result& operator=(Source&& value) {
    this->assign_value(std::forward<Source>(value));
    return *this;
  }

  // Holds a `T` made from `arguments` in place of what it held, which goes.
  template <class... Arguments>
  requires(std::is_void_v<T> ? sizeof...(Arguments) == 0
                             : std::is_nothrow_constructible_v<
                                   T, Arguments...>) auto emplace(Arguments&&... arguments) noexcept
      -> std::add_lvalue_reference_t<T> {
    return this->emplace_value(std::forward<Arguments>(arguments)...);
  }

  // The same, from `list` and `arguments`.
  template <class Element, class... Arguments>
  requires(!std::is_void_v<T> &&
           std::is_nothrow_constructible_v<
               T, std::initializer_list<Element>&,
               Arguments...>) auto emplace(std::initializer_list<Element> list,
                                           Arguments&&... arguments) noexcept
      -> std::add_lvalue_reference_t<T> {
    return this->emplace_value(list, std::forward<Arguments>(arguments)...);
  }

  // Exchanges what the two hold. Strong guarantee when a value and an error
  // change places.
  // NOLINTBEGIN(bugprone-exception-escape)
  void swap(Result& other) noexcept(detail::nothrow_swappable<T>) requires detail::swappable<T> {
    this->swap_with(other);
  }
  // The same.
  friend void swap(Result& left, Result& right) noexcept(
      noexcept(left.swap(right))) requires detail::swappable<T> {
    left.swap(right);
  }
  // NOLINTEND(bugprone-exception-escape)

  // ---- observers ----------------------------------------------------------

  // Whether a value (or, for `Result<void>`, success) is held.
  [[nodiscard]] bool has_value() const noexcept { return this->holds_value(); }
  // The same as `has_value()`.
  explicit operator bool() const noexcept { return has_value(); }

  // The held value; nothing for `Result<void>`. Called on an error it
  // aborts, printing the chain.
  auto operator*() & noexcept -> std::add_lvalue_reference_t<T> {
    require_value();
    return value_of(*this);
  }
  // The same, on a const `Result`.
  auto operator*() const& noexcept -> std::add_lvalue_reference_t<const T> {
    require_value();
    return value_of(*this);
  }
  // The same, on an rvalue `Result`, whose value it moves out.
  auto operator*() && noexcept -> std::add_rvalue_reference_t<T> {
    require_value();
    return value_of(std::move(*this));
  }
  // The same, on a const rvalue `Result`.
  auto operator*() const&& noexcept -> std::add_rvalue_reference_t<const T> {
    require_value();
    return value_of(std::move(*this));
  }
  // The held value's address. Called on an error it aborts.
  template <class Self = T>
  requires(!std::is_void_v<Self>) [[nodiscard]] Self* operator->() noexcept {
    require_value();
    return detail::address_of(this->value_here());
  }
  // The same, on a const `Result`.
  template <class Self = T>
  requires(!std::is_void_v<Self>) [[nodiscard]] const Self* operator->() const noexcept {
    require_value();
    return detail::address_of(this->value_here());
  }

  // The held value; nothing for `Result<void>`. On an error it throws
  // `bad_result_access` where exceptions are enabled; elsewhere it aborts,
  // printing the chain.
  // NOLINTNEXTLINE(modernize-use-nodiscard): void for Result<void>
  auto value() & -> std::add_lvalue_reference_t<T> {
    throw_unless_value();
    return value_of(*this);
  }
  // The same, on a const `Result`.
  // NOLINTNEXTLINE(modernize-use-nodiscard): void for Result<void>
  auto value() const& -> std::add_lvalue_reference_t<const T> {
    throw_unless_value();
    return value_of(*this);
  }
  // The same, on an rvalue `Result`, whose value it moves out.
  // NOLINTNEXTLINE(modernize-use-nodiscard): void for Result<void>
  auto value() && -> std::add_rvalue_reference_t<T> {
    throw_unless_value();
    return value_of(std::move(*this));
  }
  // The same, on a const rvalue `Result`.
  // NOLINTNEXTLINE(modernize-use-nodiscard): void for Result<void>
  auto value() const&& -> std::add_rvalue_reference_t<const T> {
    throw_unless_value();
    return value_of(std::move(*this));
  }

  // The held error chain. Called on a value it aborts, naming `where`, the
  // place of the call.
  [[nodiscard]] const AnyError& error(
      SourceLocation where = SourceLocation::current()) const& noexcept {
    require_error(where);
    return this->error_here();
  }
  // The same, on an rvalue `Result`: the error itself, taken.
  [[nodiscard]] AnyError error(SourceLocation where = SourceLocation::current()) && noexcept {
    require_error(where);
    return this->take_error();
  }
  // The same, on a const rvalue `Result`: the error, shared.
  [[nodiscard]] AnyError error(SourceLocation where = SourceLocation::current()) const&& noexcept {
    require_error(where);
    return this->error_here();
  }

  // The held value, or `fallback` made into a `T` on an error.
  template <class Fallback = std::remove_cv_t<T>, class Self = T>
  requires(!std::is_void_v<Self>) [[nodiscard]] Self value_or(Fallback&& fallback) const& {
    static_assert(std::is_copy_constructible_v<T> && std::is_convertible_v<Fallback, T>,
                  "value_or needs a copyable T, and a fallback that converts to it");
    return has_value() ? this->value_here() : static_cast<T>(std::forward<Fallback>(fallback));
  }
  // The same, on an rvalue `Result`, whose value it moves out.
  template <class Fallback = std::remove_cv_t<T>, class Self = T>
  requires(!std::is_void_v<Self>) [[nodiscard]] Self value_or(Fallback&& fallback) && {
    static_assert(std::is_move_constructible_v<T> && std::is_convertible_v<Fallback, T>,
                  "value_or needs a movable T, and a fallback that converts to it");
    return has_value() ? std::move(*this).value_here()
                       : static_cast<T>(std::forward<Fallback>(fallback));
  }

  // The held error, or `fallback` as an error (made at `where`) on a value.
  template <class Fallback = AnyError>
  requires detail::error_like<Fallback>
  [[nodiscard]] AnyError error_or(Fallback&& fallback,
                                  SourceLocation where = SourceLocation::current()) const& {
    if (!has_value()) {
      return this->error_here();
    }
    return detail::operand_as_error(std::forward<Fallback>(fallback), where);
  }
  // The same, on an rvalue `Result`, whose error it takes.
  template <class Fallback = AnyError>
  requires detail::error_like<Fallback>
  [[nodiscard]] AnyError error_or(Fallback&& fallback,
                                  SourceLocation where = SourceLocation::current()) && {
    if (!has_value()) {
      return this->take_error();
    }
    return detail::operand_as_error(std::forward<Fallback>(fallback), where);
  }

  // ---- combinators --------------------------------------------------------

  // On a value, `function(value)`, itself a `Result`; on an error, that
  // error, as the `Result` that `function` returns.
  template <class Function>
  auto and_then(Function&& function) & {
    return and_then_of(*this, std::forward<Function>(function));
  }
  // The same, on a const `Result`.
  template <class Function>
  auto and_then(Function&& function) const& {
    return and_then_of(*this, std::forward<Function>(function));
  }
  // The same, on an rvalue `Result`, whose contents it moves out.
  template <class Function>
  auto and_then(Function&& function) && {
    return and_then_of(std::move(*this), std::forward<Function>(function));
  }
  // The same, on a const rvalue `Result`.
  template <class Function>
  auto and_then(Function&& function) const&& {
    return and_then_of(std::move(*this), std::forward<Function>(function));
  }

  // On a value, a `Result` of `function(value)`, made in place; on an error,
  // that error.
  template <class Function>
  auto transform(Function&& function) & {
    return transform_of(*this, std::forward<Function>(function));
  }
  // The same, on a const `Result`.
  template <class Function>
  auto transform(Function&& function) const& {
    return transform_of(*this, std::forward<Function>(function));
  }
  // The same, on an rvalue `Result`, whose contents it moves out.
  template <class Function>
  auto transform(Function&& function) && {
    return transform_of(std::move(*this), std::forward<Function>(function));
  }
  // The same, on a const rvalue `Result`.
  template <class Function>
  auto transform(Function&& function) const&& {
    return transform_of(std::move(*this), std::forward<Function>(function));
  }

  // On an error, `function(error)`, itself a `Result` of the same value
  // type; on a value, that value, as the `Result` that `function` returns.
  template <class Function>
  auto or_else(Function&& function) & {
    return or_else_of(*this, std::forward<Function>(function));
  }
  // The same, on a const `Result`.
  template <class Function>
  auto or_else(Function&& function) const& {
    return or_else_of(*this, std::forward<Function>(function));
  }
  // The same, on an rvalue `Result`, whose contents it moves out.
  template <class Function>
  auto or_else(Function&& function) && {
    return or_else_of(std::move(*this), std::forward<Function>(function));
  }
  // The same, on a const rvalue `Result`.
  template <class Function>
  auto or_else(Function&& function) const&& {
    return or_else_of(std::move(*this), std::forward<Function>(function));
  }

  // On an error, the error that `function(error)` gives (an `AnyError`, or
  // an error value, which is made at `where`); on a value, the value.
  template <class Function>
  Result transform_error(Function&& function, SourceLocation where = SourceLocation::current()) & {
    return transform_error_of(*this, std::forward<Function>(function), where);
  }
  // The same, on a const `Result`.
  template <class Function>
  Result transform_error(Function&& function,
                         SourceLocation where = SourceLocation::current()) const& {
    return transform_error_of(*this, std::forward<Function>(function), where);
  }
  // The same, on an rvalue `Result`, whose contents it moves out.
  template <class Function>
  Result transform_error(Function&& function, SourceLocation where = SourceLocation::current()) && {
    return transform_error_of(std::move(*this), std::forward<Function>(function), where);
  }
  // The same, on a const rvalue `Result`.
  template <class Function>
  Result transform_error(Function&& function,
                         SourceLocation where = SourceLocation::current()) const&& {
    return transform_error_of(std::move(*this), std::forward<Function>(function), where);
  }

  // On an error, that error wrapped with `format`, whose `%w` stands for it
  // and whose other directives take `operands`, as `wrap` does; on a value,
  // the value, with nothing formatted.
  template <class... Operands>
  Result wrap_error(ContextFormat<std::type_identity_t<Operands>...> format,
                    const Operands&... operands) && {
    if (has_value()) [[likely]] {
      return std::move(*this);
    }
    return wrapped(std::move(*this), format.parts(), operands...);
  }
  // The same, on an lvalue `Result`, whose error the wrap shares.
  template <class... Operands>
  Result wrap_error(ContextFormat<std::type_identity_t<Operands>...> format,
                    const Operands&... operands) const& {
    if (has_value()) [[likely]] {
      return *this;
    }
    return wrapped(*this, format.parts(), operands...);
  }

  // On an error, that error with `value` attached, as `attach` does
  // (attach.hpp); on a value, the value, with nothing attached.
  template <class Value>
  requires detail::attachable<Value> Result attach(Value value) && {
    if (has_value()) [[likely]] {
      return std::move(*this);
    }
    return attached(std::move(*this), std::move(value));
  }
  // The same, on an lvalue `Result`, whose error the attachment shares.
  template <class Value>
  requires detail::attachable<Value> Result attach(Value value)
  const& {
    if (has_value()) [[likely]] {
      return *this;
    }
    return attached(*this, std::move(value));
  }

  // ---- comparison ---------------------------------------------------------

  // Equal when both hold values that compare equal, both succeeded, or both
  // hold the very same error.
  template <class U>
  requires(std::is_void_v<T> == std::is_void_v<U>) friend bool operator==(const Result& left,
                                                                          const Result<U>& right) {
    if (left.has_value() != right.has_value()) {
      return false;
    }
    if (!left.has_value()) {
      return left.error() == right.error();
    }
    if constexpr (std::is_void_v<T>) {
      return true;
    } else {
      return *left == *right;
    }
  }
  // Whether `left` holds a value equal to `right`. `Self` is deduced, and
  // checked first, so that the comparison's own constraint is never asked
  // about an argument that is no `Result`, which would ask it again.
  template <class Self, class Value>
  requires(std::same_as<Self, Result> && !detail::is_result<Value> && !detail::error_like<Value> &&
           detail::compares_with_value<T, Value>) friend bool
  operator==(const Self& left, const Value& right) {
    return left.has_value() && *left == right;
  }
  // Whether `left` holds the very error that `right` holds.
  template <std::same_as<AnyError> Error>
  friend bool operator==(const Result& left, const Error& right) noexcept {
    return !left.has_value() && left.error() == right;
  }

  // ---- std::expected ------------------------------------------------------

#if ERROR_CHAIN_DETAIL_STD_EXPECTED
  // From `std::expected<T, AnyError>`; an empty error is no error, as above.
  // NOLINTNEXTLINE(google-explicit-constructor,hicpp-explicit-conversions)
  Result(std::expected<T, AnyError> expected, SourceLocation where = SourceLocation::current())
      : Result(from_expected(std::move(expected), where)) {}
  // To `std::expected<T, AnyError>`.
  // NOLINTNEXTLINE(google-explicit-constructor,hicpp-explicit-conversions)
  operator std::expected<T, AnyError>() && {
    if (!has_value()) {
      return std::unexpected(this->take_error());
    }
    if constexpr (std::is_void_v<T>) {
      return {};
    } else {
      return std::move(*this).value_here();
    }
  }
#endif

  // ---- propagation --------------------------------------------------------

  // For propagating by hand: the held error, taken, for the caller's
  // `Result`, with `step`, the place of the call, recorded in its trace.
  // Called on a value it aborts.
  [[nodiscard]] detail::Propagated propagate(TraceStep step = TraceStep::current()) && noexcept {
    require_error({step.file, step.line}, "error_chain: Result::propagate() called on a value");
    return detail::Propagated::passed_up(this->take_error(), step);
  }
  // The same, with the error shared: as this `Result` still holds it, the
  // step goes into a node of the caller's own on top of it (see trace.hpp).
  [[nodiscard]] detail::Propagated propagate(
      TraceStep step = TraceStep::current()) const& noexcept {
    require_error({step.file, step.line}, "error_chain: Result::propagate() called on a value");
    return detail::Propagated::passed_up(this->error_here(), step);
  }
  // For the propagation macros, once they have checked: the held value.
  template <class Self = T>
  requires(!std::is_void_v<Self>) [[nodiscard]] Self&& checked_value() && noexcept {
    return std::move(*this).value_here();
  }
  // The same, on a const `Result`.
  template <class Self = T>
  requires(!std::is_void_v<Self>) [[nodiscard]] const Self& checked_value() const& noexcept {
    return this->value_here();
  }

 private:
  template <class U>
  friend class Result;
  friend struct detail::PropagationAccess;

  explicit Result(detail::InvokeTag tag, auto&& function, auto&&... arguments)
      : Storage(tag, std::forward<decltype(function)>(function),
                std::forward<decltype(arguments)>(arguments)...) {}

  static AnyError held_error(AnyError&& error, [[maybe_unused]] SourceLocation where) noexcept {
    if constexpr (!std::is_void_v<T>) {
      if (!error) {
        detail::abort_with(
            "error_chain: a Result with a value type was made from an empty "
            "AnyError",
            error, where);
      }
    }
    return std::move(error);
  }

  // Out of line, so that making an error costs a successful call nothing,
  // and cold, as the caller's own check does not tell the compiler that an
  // error is the unlikely way. g++ builds a cold function, and one that only
  // cold functions call, for size; the error is made in one marked hot only
  // so that it is built for speed: 113 fewer instructions a failing load of
  // the load workload (1,265 against 1,378, callgrind).
  template <class Error>
  ERROR_CHAIN_DETAIL_NOINLINE ERROR_CHAIN_DETAIL_COLD static AnyError make_error(
      Error&& error, SourceLocation where) {
    return make_error_for_speed(std::forward<Error>(error), where);
  }
  template <class Error>
  ERROR_CHAIN_DETAIL_NOINLINE ERROR_CHAIN_DETAIL_HOT static AnyError make_error_for_speed(
      Error&& error, SourceLocation where) {
    return AnyError(std::forward<Error>(error), where);
  }

  // The operands' texts, and the wrap itself in the compiled core: part of
  // `wrapped`, which is out of line and cold, so that a failing `wrap_error`
  // makes one call on its way to the core's wrap (about 10 fewer instructions a
  // wrap, and a smaller object, than a call of its own).
  template <class Cause, class... Operands>
  static AnyError wrap_context(Cause&& cause, const detail::WrapFormatParts& format,
                               const Operands&... operands) {
    const detail::OperandTexts<Operands...> texts(format.hexadecimal, format.text, false,
                                                  operands...);
    return detail::wrap_shared(std::forward<Cause>(cause), detail::WrapText(format, texts));
  }

  // The whole error path of `wrap_error`, up to the `Result` it returns, in
  // one call: what stays in the caller is a test and the value's move, which
  // the compiler then inlines in any call shape.
  template <class... Operands>
  ERROR_CHAIN_DETAIL_NOINLINE ERROR_CHAIN_DETAIL_COLD static Result wrapped(
      Result&& failed, const detail::WrapFormatParts& format, const Operands&... operands) {
    // Taken only once wrapped, so that a wrap that finds no memory leaves
    // `failed` holding its error, as `wrap` leaves an rvalue operand.
    AnyError wrap = wrap_context(std::move(failed.error_to_take()), format, operands...);
    failed.error_taken();
    return detail::Propagated{std::move(wrap)};
  }
  template <class... Operands>
  ERROR_CHAIN_DETAIL_NOINLINE ERROR_CHAIN_DETAIL_COLD static Result wrapped(
      const Result& failed, const detail::WrapFormatParts& format, const Operands&... operands) {
    return detail::Propagated{wrap_context(failed.error_here(), format, operands...)};
  }

  // The error path of `attach`, out of line and cold as `wrapped` is. The
  // error is taken only once the value rides on it, so that an attach that
  // throws leaves `failed` holding its error.
  template <class Value>
  ERROR_CHAIN_DETAIL_NOINLINE ERROR_CHAIN_DETAIL_COLD static Result attached(Result&& failed,
                                                                             Value&& value) {
    AnyError error =
        detail::attach_value<Value>(std::move(failed.error_to_take()), std::forward<Value>(value));
    failed.error_taken();
    return detail::Propagated{std::move(error)};
  }
  template <class Value>
  ERROR_CHAIN_DETAIL_NOINLINE ERROR_CHAIN_DETAIL_COLD static Result attached(const Result& failed,
                                                                             Value&& value) {
    return detail::Propagated{
        detail::attach_value<Value>(AnyError(failed.error_here()), std::forward<Value>(value))};
  }

#if ERROR_CHAIN_DETAIL_STD_EXPECTED
  static Result from_expected(std::expected<T, AnyError>&& expected, SourceLocation where) {
    if (!expected.has_value()) {
      return Result(std::move(expected).error(), where);
    }
    if constexpr (std::is_void_v<T>) {
      return Result();
    } else {
      return Result(std::in_place, std::move(*expected));
    }
  }
#endif

  // The value as `self` holds it: an lvalue or rvalue, const or not.
  template <class Self>
  static decltype(auto) value_of(Self&& self) noexcept {
    if constexpr (!std::is_void_v<T>) {
      return std::forward<Self>(self).value_here();
    }
  }

  // The error as `self` holds it: taken from a non-const rvalue, shared
  // otherwise.
  template <class Self>
  static decltype(auto) error_as_held(Self&& self) noexcept {
    if constexpr (std::is_const_v<std::remove_reference_t<Self>> ||
                  std::is_lvalue_reference_v<Self>) {
      return self.error_here();
    } else {
      return self.take_error();
    }
  }

  template <class Self, class Function>
  static auto and_then_of(Self&& self, Function&& function) {
    if constexpr (std::is_void_v<T>) {
      using Next = std::remove_cvref_t<std::invoke_result_t<Function>>;
      static_assert(detail::is_result<Next>, "and_then's function must return a Result");
      if (self.has_value()) {
        return detail::invoke(std::forward<Function>(function));
      }
      return Next(detail::Propagated{error_as_held(std::forward<Self>(self))});
    } else {
      using Value = decltype(std::forward<Self>(self).value_here());
      using Next = std::remove_cvref_t<std::invoke_result_t<Function, Value>>;
      static_assert(detail::is_result<Next>, "and_then's function must return a Result");
      if (self.has_value()) {
        return detail::invoke(std::forward<Function>(function),
                              std::forward<Self>(self).value_here());
      }
      return Next(detail::Propagated{error_as_held(std::forward<Self>(self))});
    }
  }

  template <class Self, class Function>
  static auto transform_of(Self&& self, Function&& function) {
    if constexpr (std::is_void_v<T>) {
      using Next = std::remove_cv_t<std::invoke_result_t<Function>>;
      if (!self.has_value()) {
        return Result<Next>(detail::Propagated{error_as_held(std::forward<Self>(self))});
      }
      if constexpr (std::is_void_v<Next>) {
        detail::invoke(std::forward<Function>(function));
        return Result<Next>();
      } else {
        return Result<Next>(detail::InvokeTag{}, std::forward<Function>(function));
      }
    } else {
      using Value = decltype(std::forward<Self>(self).value_here());
      using Next = std::remove_cv_t<std::invoke_result_t<Function, Value>>;
      if (!self.has_value()) {
        return Result<Next>(detail::Propagated{error_as_held(std::forward<Self>(self))});
      }
      if constexpr (std::is_void_v<Next>) {
        detail::invoke(std::forward<Function>(function), std::forward<Self>(self).value_here());
        return Result<Next>();
      } else {
        return Result<Next>(detail::InvokeTag{}, std::forward<Function>(function),
                            std::forward<Self>(self).value_here());
      }
    }
  }

  // A `Next` that holds the value `self` holds, or success.
  template <class Next, class Self>
  static Next passed_value(Self&& self) {
    if constexpr (std::is_void_v<T>) {
      return Next();
    } else {
      return Next(std::in_place, std::forward<Self>(self).value_here());
    }
  }

  template <class Self, class Function>
  static auto or_else_of(Self&& self, Function&& function) {
    using Error = decltype(error_as_held(std::forward<Self>(self)));
    using Next = std::remove_cvref_t<std::invoke_result_t<Function, Error>>;
    static_assert(detail::is_result<Next>, "or_else's function must return a Result");
    static_assert(std::is_same_v<typename Next::value_type, T>,
                  "or_else's function must return a Result of the same value type");
    if (self.has_value()) {
      return passed_value<Next>(std::forward<Self>(self));
    }
    return detail::invoke(std::forward<Function>(function),
                          error_as_held(std::forward<Self>(self)));
  }

  template <class Self, class Function>
  static Result transform_error_of(Self&& self, Function&& function, SourceLocation where) {
    using Error = decltype(error_as_held(std::forward<Self>(self)));
    using Next = std::remove_cvref_t<std::invoke_result_t<Function, Error>>;
    static_assert(detail::error_like<Next>,
                  "transform_error's function must return an AnyError or an error value");
    if (self.has_value()) {
      return passed_value<Result>(std::forward<Self>(self));
    }
    AnyError next = detail::operand_as_error(
        detail::invoke(std::forward<Function>(function), error_as_held(std::forward<Self>(self))),
        where);
    // An error turned into none would read as success, for `Result<void>`:
    // a failure must stay one.
    if (!next) {
      detail::abort_with("error_chain: transform_error's function returned no error", AnyError(),
                         where);
    }
    return Result(std::move(next), where);
  }

  void require_value() const noexcept {
    if (!has_value()) {
      detail::abort_with("error_chain: the value of a Result that holds an error:",
                         this->error_here());
    }
  }

  void require_error(
      SourceLocation where,
      const char* what = "error_chain: Result::error() called on a value") const noexcept {
    if (has_value()) {
      detail::abort_with(what, AnyError(), where);
    }
  }

  void throw_unless_value() const {
    if (!has_value()) {
#if ERROR_CHAIN_DETAIL_EXCEPTIONS
      throw bad_result_access{this->error_here()};
#else
      detail::abort_with("error_chain: Result::value() on an error:", this->error_here());
#endif
    }
  }
};

}  // namespace ERROR_CHAIN_DETAIL_RESULT_NAMESPACE

}  // namespace error_chain
