// SPDX-License-Identifier: BSL-1.0
// A chain of errors as text for logs.
//
// Where `Error()` joins a chain into one message, `render` shows it one error
// a line, outermost first, so that a log tells which call added which layer:
// a wrap as its format's own text with `%w` where its cause's message goes, a
// value as its own message, and either followed by " at FILE:LINE" when the
// place that made it is known.
//
//     reading settings.toml (attempt 2): %w at src/sync.cpp:41
//     missing field: Test1 at src/sync.cpp:17
#pragma once

#include <array>
#include <charconv>
#include <cstddef>
#include <string>
#include <string_view>

#include "error_chain/any_error.hpp"
#include "error_chain/detail/node.hpp"

namespace error_chain {

// The chain of `error`, one error a line, each line ended by a line feed;
// empty when `error` holds none. Built in one allocation of exactly its size.
[[nodiscard]] inline std::string render(const AnyError& error);

// Appends what `render` returns to `out`, growing it at most once.
inline void append_render(const AnyError& error, std::string& out);

// ---------------------------------------------------------------------------

namespace detail {

// Calls `write` with each piece of the line for `node`.
template <class Write>
void for_each_piece_of_line(const Node& node, Write& write) {
  write(node.before_cause());
  if (!node.message_is_whole()) {
    write("%w");
    write(node.after_cause());
  }
  if (const SourceLocation where = node.location(); where.known()) {
    std::array<char, 10> digits{};  // any 32-bit line number
    const std::to_chars_result written =
        std::to_chars(digits.data(), digits.data() + digits.size(), where.line());
    write(" at ");
    write(where.file());
    write(":");
    write(std::string_view(digits.data(), static_cast<std::size_t>(written.ptr - digits.data())));
  }
  write("\n");
}

}  // namespace detail

inline void append_render(const AnyError& error, std::string& out) {
  const detail::Node* top = detail::NodeAccess::node(error);
  std::size_t size = 0;
  auto count = [&size](std::string_view piece) { size += piece.size(); };
  for (const detail::Node* node = top; node != nullptr; node = node->cause()) {
    detail::for_each_piece_of_line(*node, count);
  }
  out.reserve(out.size() + size);
  auto append = [&out](std::string_view piece) { out.append(piece); };
  for (const detail::Node* node = top; node != nullptr; node = node->cause()) {
    detail::for_each_piece_of_line(*node, append);
  }
}

inline std::string render(const AnyError& error) {
  std::string text;
  append_render(error, text);
  return text;
}

}  // namespace error_chain
