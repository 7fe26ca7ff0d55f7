// Telling error types apart without RTTI, across shared libraries.
//
// Each type has one `TypeIdentity`, a constant made by the compiler from the
// type's name. Inside one shared library two identities are the same type
// exactly when they are the same object. Across libraries the same type has
// one identity in each (hidden visibility and plugins loaded with
// RTLD_LOCAL both keep them apart), so identities also match when their names
// do: a type with a namespace-qualified name is the same type wherever it is
// named, by the one-definition rule.
//
// A name does not tell a type apart when the type is visible in one
// translation unit only, or when the compiler leaves out where it was
// declared: types in unnamed namespaces, unnamed types, lambdas, types
// declared inside a function (clang++ spells those without the function) and
// types at global scope (which clang++'s spelling cannot tell from the
// former). Such an identity is *local* and matches only itself, so two such
// types are never confused, at the price that such a type is recognised only
// by the library that made its errors.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace error_chain::detail {

struct TypeIdentity {
  // A hash of everything below: identities whose hashes differ never match.
  std::uint64_t hash;
  // The type's name as the compiler spells it.
  std::string_view name;
  std::size_t size;
  std::size_t alignment;
  // Matches only itself; see above.
  bool local;
};

// Whether `left` and `right` identify the same type.
constexpr bool same_type(const TypeIdentity& left, const TypeIdentity& right) noexcept {
  return &left == &right ||
         (!left.local && !right.local && left.hash == right.hash && left.size == right.size &&
          left.alignment == right.alignment && left.name == right.name);
}

// The identity of `Type`.
template <class Type>
constexpr const TypeIdentity& identity_of() noexcept;

// ---------------------------------------------------------------------------

// Where `part` first starts in `text`, or `text.size()` when it does not. By
// index rather than through `std::string_view::find`, whose pointer checks
// g++ cannot evaluate at compile time in sanitized builds.
constexpr std::size_t position_of(std::string_view text, std::string_view part) noexcept {
  for (std::size_t start = 0; start + part.size() <= text.size(); ++start) {
    std::size_t matched = 0;
    while (matched < part.size() && text[start + matched] == part[matched]) {
      ++matched;
    }
    if (matched == part.size()) {
      return start;
    }
  }
  return text.size();
}

// `Type`'s name, cut out of the function's own: "... [with Type = NAME]" with
// g++ and "... [Type = NAME]" with clang++. The return type stays `auto` so
// that neither compiler appends a typedef after the name.
template <class Type>
constexpr auto spelled_name_of() noexcept {
  const std::string_view whole =
      __PRETTY_FUNCTION__;  // NOLINT(*-array-to-pointer-decay,hicpp-no-array-decay)
  const std::string_view key = "Type = ";
  const std::size_t start = position_of(whole, key) + key.size();
  std::size_t end = whole.size();
  while (whole[end - 1] != ']') {
    --end;
  }
  return whole.substr(start, end - 1 - start);
}

constexpr bool is_identifier_character(char character) noexcept {
  return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z') ||
         (character >= '0' && character <= '9') || character == '_';
}

constexpr bool is_keyword(std::string_view word) noexcept {
  constexpr std::array<std::string_view, 19> keywords{
      "bool",  "char",     "char8_t", "char16_t", "char32_t", "wchar_t", "short",
      "int",   "long",     "signed",  "unsigned", "float",    "double",  "void",
      "const", "volatile", "true",    "false",    "__int128"};
  bool found = false;
  for (const std::string_view keyword : keywords) {
    found = found || word == keyword;
  }
  return found;
}

// Whether a spelled name fails to tell its type apart from all others; see
// the top of this file.
constexpr bool is_local_name(std::string_view name) noexcept {
  // "{anonymous}", "(anonymous namespace)", "<unnamed struct>", lambdas and
  // g++'s "function()::Type" all carry one of these.
  bool marked = false;
  for (const std::string_view marker : {"anonymous", "unnamed", "("}) {
    marked = marked || position_of(name, marker) != name.size();
  }
  if (marked) {
    return true;
  }
  // Any class name neither qualified nor qualifying another is unplaced.
  for (std::size_t at = 0; at < name.size();) {
    if (!is_identifier_character(name[at]) || (name[at] >= '0' && name[at] <= '9')) {
      ++at;
      continue;
    }
    const std::size_t start = at;
    while (at < name.size() && is_identifier_character(name[at])) {
      ++at;
    }
    const std::string_view word = name.substr(start, at - start);
    const bool qualified = start >= 2 && name[start - 2] == ':' && name[start - 1] == ':';
    const bool qualifies = at + 1 < name.size() && name[at] == ':' && name[at + 1] == ':';
    if (!qualified && !qualifies && !is_keyword(word)) {
      return true;
    }
  }
  return false;
}

// 64-bit FNV-1a.
constexpr std::uint64_t hash_of(std::string_view name, std::size_t size) noexcept {
  std::uint64_t hash = 14695981039346656037ULL;
  auto mix = [&hash](std::uint64_t byte) { hash = (hash ^ byte) * 1099511628211ULL; };
  for (const char character : name) {
    mix(static_cast<unsigned char>(character));
  }
  for (std::size_t shift = 0; shift < 64; shift += 8) {
    mix((static_cast<std::uint64_t>(size) >> shift) & 0xFFU);
  }
  return hash;
}

template <class Type>
struct IdentityOf {
  // The name is copied out so that it lives in this type's own constant.
  static constexpr auto name = [] {
    constexpr std::string_view spelled = spelled_name_of<Type>();
    std::array<char, spelled.size()> copy{};
    for (std::size_t at = 0; at < spelled.size(); ++at) {
      copy.at(at) = spelled[at];
    }
    return copy;
  }();
  static constexpr std::string_view name_view{name.data(), name.size()};

  static constexpr TypeIdentity value{hash_of(name_view, sizeof(Type)), name_view, sizeof(Type),
                                      alignof(Type), is_local_name(name_view)};
};

template <class Type>
constexpr const TypeIdentity& identity_of() noexcept {
  return IdentityOf<Type>::value;
}

}  // namespace error_chain::detail
