// SPDX-License-Identifier: BSL-1.0
// What makes a type an error, and how an error type is named across libraries.
//
// An error is any value that can give its message as text. Nothing else is
// asked of it: no base class, no registration and no macro. An error type may
// also declare a stable name, by which every shared library and plugin
// recognises it (see detail/type_identity.hpp for the whole rule).
#pragma once

// First, so that an older standard is told what the layer needs before
// anything else fails.
#include "error_chain/detail/config.hpp"

#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>

namespace error_chain {

// A type that gives a message through `std::string Error() const`. Named
// for what it asks, so that a compiler explaining why a type is not an error
// says what to write.
template <class Type>
concept has_std_string_Error_const = requires(const Type& value) {
  { value.Error() } -> std::convertible_to<std::string>;
};

// A type whose values are errors: each gives its message through
// `std::string Error() const`, and can be moved into an error chain.
// The message is asked about first: a type without one is ruled out before
// its constructors are looked at, which may themselves ask about errors.
template <class Type>
concept error =
    has_std_string_Error_const<Type> && std::move_constructible<Type> && std::destructible<Type>;

namespace detail {
// A class that gives a message some other way than an error does (through
// `message()`, `error()`, `what()` or an `Error()` of another shape), and is
// no wrapper of a value, which has `has_value()`: where such a type is
// refused as an error, the diagnostic says what an error declares.
template <class Type>
concept gives_a_message_as_no_error =
    std::is_class_v<Type> && !has_std_string_Error_const<Type> && !requires(const Type& value) {
  value.has_value();
}
&&(
    requires(const Type& value) { value.message(); } ||
    requires(const Type& value) { value.error(); } ||
    requires(const Type& value) { value.what(); } || requires(Type & value) { value.Error(); });
}  // namespace detail

// The stable name of an error type, by which errors of it are recognised in
// every shared library and plugin: `Type::error_name` when the type declares
// one. For a type that cannot be changed, specialize this with a member
// `static constexpr std::string_view value`.
template <class Type>
struct error_name_of {};

// The name of a type that declares its own.
template <class Type>
requires requires {
  { Type::error_name } -> std::convertible_to<std::string_view>;
}
struct error_name_of<Type> {
  // The declared name.
  static constexpr std::string_view value = Type::error_name;
};

// Whether `Type` has a stable name, declared either way.
template <class Type>
concept named_error = error<Type> && requires {
  { error_name_of<Type>::value } -> std::convertible_to<std::string_view>;
};

}  // namespace error_chain
