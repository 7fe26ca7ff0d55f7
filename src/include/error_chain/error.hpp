// What makes a type an error.
//
// An error is any value that can give its message as text. Nothing else is
// asked of it: no base class, no registration and no macro.
#pragma once

#include <concepts>
#include <string>

namespace error_chain {

// A type whose values are errors: each gives its message through `Error()`,
// and can be moved into an error chain.
template <class Type>
concept error = std::move_constructible<Type> && std::destructible<Type> &&
    requires(const Type& value) {
  { value.Error() } -> std::convertible_to<std::string>;
};

}  // namespace error_chain
