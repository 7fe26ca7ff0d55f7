// SPDX-License-Identifier: BSL-1.0
// Where in the source an error was made.
//
// A `SourceLocation` is taken where a wrap or an error value is written, for
// logs to show which call added which layer of a chain. It is two words, file
// and line, taken by compiler builtins where the compiler has them (g++ and
// clang++ do), so that it costs no allocation and needs no
// `<source_location>`; elsewhere by `std::source_location`.
#pragma once

#include <cstdint>
#include <string_view>

#include "error_chain/detail/config.hpp"
#if !ERROR_CHAIN_DETAIL_BUILTIN_SOURCE_LOCATION
#include <source_location>
#endif

namespace error_chain {

// A file and a line, or nowhere when not known.
class SourceLocation {
 public:
  // Nowhere.
  constexpr SourceLocation() noexcept = default;

  // `line` of `file`, which must be a string that outlives every use of the
  // location, as a string literal does; nowhere when `file` is null.
  constexpr SourceLocation(const char* file, std::uint_least32_t line) noexcept
      : file_(file), line_(file == nullptr ? 0 : line) {}

  // The place where it is called from, when used as a default argument.
#if ERROR_CHAIN_DETAIL_BUILTIN_SOURCE_LOCATION
  [[nodiscard]] static constexpr SourceLocation current(
      const char* file = __builtin_FILE(), std::uint_least32_t line = __builtin_LINE()) noexcept {
    return {file, line};
  }
#else
  [[nodiscard]] static constexpr SourceLocation current(
      std::source_location where = std::source_location::current()) noexcept {
    return {where.file_name(), where.line()};
  }
#endif

  // Whether a place is known.
  [[nodiscard]] constexpr bool known() const noexcept { return file_ != nullptr; }

  // The source file as the compiler was given it; empty when not known.
  [[nodiscard]] constexpr std::string_view file() const noexcept {
    return file_ == nullptr ? std::string_view() : std::string_view(file_);
  }

  // The same, as the string it was given; null when not known.
  [[nodiscard]] constexpr const char* file_name() const noexcept { return file_; }

  // The line, from 1; 0 when not known.
  [[nodiscard]] constexpr std::uint_least32_t line() const noexcept { return line_; }

 private:
  const char* file_ = nullptr;
  std::uint_least32_t line_ = 0;
};

}  // namespace error_chain
