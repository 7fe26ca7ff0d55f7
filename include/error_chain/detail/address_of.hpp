// SPDX-License-Identifier: BSL-1.0
// The address of an object, whatever its type's own `operator&` answers.
//
// A user's type may overload unary `operator&` (smart handles and proxies
// do), so every place where the layer needs the address of a value whose
// type is the user's goes through `address_of` instead of `&`.
#pragma once

#include "error_chain/detail/config.hpp"
#if !ERROR_CHAIN_DETAIL_BUILTIN_ADDRESSOF
#include <memory>
#endif

namespace error_chain::detail {

// The address of `object`.
template <class Type>
[[nodiscard]] constexpr Type* address_of(Type& object) noexcept {
#if ERROR_CHAIN_DETAIL_BUILTIN_ADDRESSOF
  return __builtin_addressof(object);
#else
  return std::addressof(object);
#endif
}

// A temporary's address would outlive it.
template <class Type>
const Type* address_of(const Type&&) = delete;

}  // namespace error_chain::detail
