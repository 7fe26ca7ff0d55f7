// SPDX-License-Identifier: BSL-1.0
// The constraints of `Result`'s members (result.hpp), apart from the class
// so that its declarations read as its interface: each is named for what it
// asks, and is the condition that `std::expected<T, AnyError>` states for the
// member of the same name.
#pragma once

#include <concepts>
#include <type_traits>
#include <utility>

#include "error_chain/any_error.hpp"
#include "error_chain/detail/config.hpp"
#include "error_chain/error.hpp"
#include "error_chain/format.hpp"

namespace error_chain::detail {

// An error on its way up to the caller (try.hpp), which no value is.
struct Propagated;

// An `AnyError` always meets the error's half of each.

// An `AnyError`, or a value of an error type.
template <class Type>
concept error_like = std::same_as<std::remove_cvref_t<Type>, AnyError> ||
    error_other_than_any<std::remove_cvref_t<Type>>;

// Whether `T` can be made or converted from a `Result<U>` in any value
// category: then converting a `Result<U>` to a `Result<T>` is ambiguous.
template <class T, class Wrapped>
inline constexpr bool made_from_any_form_of =
    std::is_constructible_v<T, Wrapped&> || std::is_constructible_v<T, Wrapped> ||
    std::is_constructible_v<T, const Wrapped&> || std::is_constructible_v<T, const Wrapped> ||
    std::is_convertible_v<Wrapped&, T> || std::is_convertible_v<Wrapped, T> ||
    std::is_convertible_v<const Wrapped&, T> || std::is_convertible_v<const Wrapped, T>;

// Whether a `Result<T>` is made from a `Result<U>` given as `Source` (`const
// U&` or `U`), converting its value.
template <class T, class U, class Source>
concept converts_from_result =
    !std::is_void_v<T> && !std::is_void_v<U> && std::is_constructible_v<T, Source> &&
    (std::is_same_v<std::remove_cv_t<T>, bool> || !made_from_any_form_of<T, Result<U>>);

// Whether a `Result<T>` takes `Source` as its value: not a tag, not another
// form of itself, and not an error, which it takes as its error instead.
template <class T, class Source>
concept value_source =
    !std::is_void_v<T> && !std::same_as<std::remove_cvref_t<Source>, std::in_place_t> &&
    !std::same_as<std::remove_cvref_t<Source>, Result<T>> &&
    !std::same_as<std::remove_cvref_t<Source>, Propagated> && !error_like<Source> &&
    !(std::is_same_v<std::remove_cv_t<T>, bool> &&
      is_result<std::remove_cvref_t<Source>>)&&std::is_constructible_v<T, Source>;

// A type that is both an error and something `T` can be made from, which
// would make the result depend on which constructor the compiler chose.
template <class T, class Source>
concept value_and_error = !std::is_void_v<T> && error_other_than_any<std::remove_cvref_t<Source>> &&
                          std::is_constructible_v<T, Source>;

// A type that a `Result<T>` takes neither as a value nor as an error, but
// that gives a message as if it were meant as one.
template <class T, class Source>
concept message_but_no_error = gives_a_message_as_no_error<std::remove_cvref_t<Source>> &&
                               !is_result<std::remove_cvref_t<Source>> &&
                               !std::is_convertible_v<Source, AnyError> &&
                               (std::is_void_v<T> || !std::is_constructible_v<T, Source>);

// Whether a `Result<T>` can be assigned from `Source` as a value.
template <class T, class Source>
concept value_assignable_from = value_source<T, Source> && std::is_assignable_v<T&, Source> &&
    !is_result<std::remove_cvref_t<Source>>;

template <class T>
inline constexpr bool copy_constructible = std::is_void_v<T> || std::is_copy_constructible_v<T>;
template <class T>
inline constexpr bool move_constructible = std::is_void_v<T> || std::is_move_constructible_v<T>;
template <class T>
inline constexpr bool copy_assignable = std::is_void_v<T> || (std::is_copy_constructible_v<T> &&
                                                              std::is_copy_assignable_v<T>);
template <class T>
inline constexpr bool move_assignable = std::is_void_v<T> || (std::is_move_constructible_v<T> &&
                                                              std::is_move_assignable_v<T>);
template <class T>
inline constexpr bool nothrow_copy_constructible =
    std::is_void_v<T> || std::is_nothrow_copy_constructible_v<T>;
template <class T>
inline constexpr bool nothrow_move_constructible =
    std::is_void_v<T> || std::is_nothrow_move_constructible_v<T>;
template <class T>
inline constexpr bool nothrow_copy_assignable = std::is_void_v<T> ||
                                                (std::is_nothrow_copy_constructible_v<T> &&
                                                 std::is_nothrow_copy_assignable_v<T>);
template <class T>
inline constexpr bool nothrow_move_assignable = std::is_void_v<T> ||
                                                (std::is_nothrow_move_constructible_v<T> &&
                                                 std::is_nothrow_move_assignable_v<T>);
template <class T>
inline constexpr bool swappable = std::is_void_v<T> ||
                                  (std::is_swappable_v<T> && std::is_move_constructible_v<T>);
template <class T>
inline constexpr bool nothrow_swappable = std::is_void_v<T> ||
                                          (std::is_nothrow_swappable_v<T> &&
                                           std::is_nothrow_move_constructible_v<T>);

// Whether a `T` compares with a `Value` by `==`.
template <class T, class Value>
concept compares_with_value = !std::is_void_v<T> && requires(const T& held, const Value& value) {
  { held == value } -> std::convertible_to<bool>;
};

}  // namespace error_chain::detail
