// SPDX-License-Identifier: BSL-1.0
// Telling error types apart without RTTI, across shared libraries.
//
// Each error type has one `TypeIdentity` object, and two errors are of the
// same type when their identities are the same object: never a false match,
// exact inside one shared library, and across libraries wherever the dynamic
// linker merges that object into one, as it does for types of default
// visibility. A type with a declared stable name (see `error_name_of`) is also
// recognised by that name, together with its size and alignment, wherever its
// errors go: across libraries of hidden visibility and plugins loaded with
// RTLD_LOCAL too. Nothing is taken from the compiler's own spelling of a type,
// which does not tell every two types apart.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "error_chain/error.hpp"

namespace error_chain::detail {

struct TypeIdentity {
  // The declared stable name; empty when the type declares none.
  std::string_view name;
  std::size_t size;
  std::size_t alignment;
  // A hash of the three above when a name is declared, never 0; else 0.
  std::uint64_t hash;
};

// The identity of `Type`: one object per type in each shared library.
template <class Type>
constexpr const TypeIdentity& identity_of() noexcept;

// Whether errors identified by `left` and `right` are of the same type.
constexpr bool same_type(const TypeIdentity& left, const TypeIdentity& right) noexcept {
  return &left == &right || (left.hash != 0 && left.hash == right.hash && left.size == right.size &&
                             left.alignment == right.alignment && left.name == right.name);
}

// Whether `name` may serve as a stable name: not empty, and without spaces or
// control characters, as it is meant to travel in logs and on the wire too.
constexpr bool is_valid_error_name(std::string_view name) noexcept {
  bool valid = !name.empty();
  for (const char character : name) {
    const auto code = static_cast<unsigned char>(character);
    valid = valid && code > 0x20U && code != 0x7FU;
  }
  return valid;
}

// ---------------------------------------------------------------------------

// 64-bit FNV-1a over the name, then the size and the alignment; never 0, which
// stands for "no name".
constexpr std::uint64_t hash_of(std::string_view name, std::size_t size,
                                std::size_t alignment) noexcept {
  std::uint64_t hash = 14695981039346656037ULL;
  auto mix = [&hash](std::uint64_t byte) { hash = (hash ^ byte) * 1099511628211ULL; };
  for (const char character : name) {
    mix(static_cast<unsigned char>(character));
  }
  for (const std::uint64_t number : {std::uint64_t{size}, std::uint64_t{alignment}}) {
    for (std::size_t shift = 0; shift < 64; shift += 8) {
      mix((number >> shift) & 0xFFU);
    }
  }
  return hash == 0 ? 1 : hash;
}

template <class Type>
consteval std::string_view declared_name_of() {
  if constexpr (named_error<Type>) {
    return error_name_of<Type>::value;
  } else {
    return {};
  }
}

template <class Type>
struct IdentityOf {
  static constexpr std::string_view name = declared_name_of<Type>();
  static_assert(!named_error<Type> || is_valid_error_name(name),
                "an error type's declared name must not be empty, and may hold no spaces or "
                "control characters");

  static constexpr std::uint64_t hash =
      named_error<Type> ? hash_of(name, sizeof(Type), alignof(Type)) : 0;

  // Writable, though nothing writes it: a linker that folds identical
  // read-only data could otherwise make two types' identities one object.
  static constinit inline TypeIdentity value{// NOLINT(*-avoid-non-const-global-variables)
                                             name, sizeof(Type), alignof(Type), hash};
};

template <class Type>
constexpr const TypeIdentity& identity_of() noexcept {
  return IdentityOf<Type>::value;
}

}  // namespace error_chain::detail
