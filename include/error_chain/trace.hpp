// SPDX-License-Identifier: BSL-1.0
// Where an error went on its way up: its propagation trace.
//
// Each time `ERROR_CHAIN_TRY`, `ERROR_CHAIN_TRY_ASSIGN` or `Result::propagate`
// passes an error up to the caller, the place it does so is recorded in the
// error on top of the chain, so that `render` can show how far an error
// travelled before anyone added context to it. A trace is not part of the
// error: messages, searches and sameness tests never see it.
//
// A trace keeps an error's first seven steps and its latest, and counts the
// ones between, so that its cost does not grow with the depth an error is
// passed up from: a step costs a few stores and no allocation while the
// caller's handle is the only one to the error, and the steps take the room
// of the error's allocation, or one block of the same size as a chain's when
// it has none. An error that others hold too (a cached error, a static one,
// one handed to two callers) cannot take a step without them seeing it: its
// first step in each holder's hands gives that holder a node of its own on
// top of it, a block with room for the later steps, which messages,
// searches, `cause()` and `==` look through. A step that finds no memory is
// not recorded, and `unrecorded_trace_steps()` counts it, as it counts the
// steps of the stand-in error of a moved-from `Result`. Defining
// `ERROR_CHAIN_NO_TRACES` makes the macros record nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "error_chain/detail/config.hpp"
#if !ERROR_CHAIN_DETAIL_BUILTIN_SOURCE_LOCATION
#include <source_location>
#endif

namespace error_chain {

// A place an error was passed up from: a file, a line and the name of the
// enclosing function, or nowhere.
struct TraceStep {
  // The source file as the compiler was given it; null for nowhere.
  const char* file = nullptr;
  // The line, from 1.
  std::uint_least32_t line = 0;
  // The enclosing function's name, where the compiler gives it; else null.
  const char* function = nullptr;

  // The place where it is called from, when used as a default argument.
#if ERROR_CHAIN_DETAIL_BUILTIN_SOURCE_LOCATION
  [[nodiscard]] static constexpr TraceStep current(
      const char* file = __builtin_FILE(), std::uint_least32_t line = __builtin_LINE(),
      const char* function = __builtin_FUNCTION()) noexcept {
    return {file, line, function};
  }
#else
  [[nodiscard]] static constexpr TraceStep current(
      std::source_location where = std::source_location::current()) noexcept {
    return {where.file_name(), where.line(), where.function_name()};
  }
#endif
};

// How many steps this thread has passed an error up without recording them,
// because no memory was left or the error was a moved-from `Result`'s.
[[nodiscard]] ERROR_CHAIN_DETAIL_CORE std::size_t unrecorded_trace_steps() noexcept;

namespace detail {

// Counts `steps` more as passed up without being recorded.
ERROR_CHAIN_DETAIL_CORE void count_unrecorded_steps(std::size_t steps) noexcept;

}  // namespace detail

}  // namespace error_chain

#if ERROR_CHAIN_DETAIL_HEADER_ONLY
#include "error_chain/detail/core/trace.hpp"
#endif
