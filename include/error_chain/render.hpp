// SPDX-License-Identifier: BSL-1.0
// A chain of errors as text for logs.
//
// Where `Error()` joins a chain into one message, `render` shows it one error
// a line, outermost first, so that a log tells which call added which layer:
// a wrap as its format's own text with `%w` where its cause's message goes, a
// value as its own message, and either followed by " at FILE:LINE" when the
// place that made it is known. Under an error, indented, come the places it
// was passed up from while it was on top of its chain (trace.hpp), the
// latest first, as the chain itself is shown from the outside in. A trace
// keeps an error's first seven steps and its latest; a line such as
// "  ... 12 steps left out" under the latest says how many came between.
//
//     reading settings.toml (attempt 2): %w at src/sync.cpp:41
//       passed up at src/main.cpp:12 in run
//     missing field: Test1 at src/sync.cpp:17
//       passed up at src/sync.cpp:30 in read_settings
//
// An error with several causes has a `%w` for each (the line feeds between
// a joined error's causes shown as `\n`), and its causes come below it in
// order, each marked "- " and followed by everything below it, indented two
// spaces further (past sixteen levels, a line says its depth instead of
// going further right):
//
//     checking settings: %w at src/check.cpp:9
//     %w\n%w at src/check.cpp:8
//     - missing field: host at src/check.cpp:5
//     - port: %w at src/check.cpp:7
//       missing field: port at src/check.cpp:6
#pragma once

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "error_chain/any_error.hpp"
#include "error_chain/detail/node.hpp"
#include "error_chain/detail/tree_walk.hpp"

namespace error_chain {

// The chain of `error`, one error a line, each line ended by a line feed;
// empty when `error` holds none. Built in one allocation of exactly its size.
// Throws `std::bad_alloc` when memory runs out.
[[nodiscard]] inline std::string render(const AnyError& error);

// Appends what `render` returns to `out`, growing it at most once. Throws
// `std::bad_alloc` when memory runs out, and leaves `out` as it was.
inline void append_render(const AnyError& error, std::string& out);

// ---------------------------------------------------------------------------

namespace detail {

// Calls `write` with `text`, each line feed in it as the two characters
// `\n`, so that the text between two causes keeps its error on one line.
template <class Write>
void write_text_on_one_line(std::string_view text, Write& write) {
  for (std::size_t line_feed = text.find('\n'); line_feed != std::string_view::npos;
       line_feed = text.find('\n')) {
    write(text.substr(0, line_feed));
    write("\\n");
    text.remove_prefix(line_feed + 1);
  }
  write(text);
}

// Calls `write` with the decimal digits of `number`.
template <class Write>
void write_decimal(std::uint_least64_t number, Write& write) {
  std::array<char, 20> digits{};  // any 64-bit number
  const std::to_chars_result written =
      std::to_chars(digits.data(), digits.data() + digits.size(), number);
  write(std::string_view(digits.data(), static_cast<std::size_t>(written.ptr - digits.data())));
}

// How many levels of a tree `render` shows by indentation alone: deeper
// errors are indented as far as that, and their lines say their depth, so
// that a render stays linear in the size of the tree however deep it is.
inline constexpr std::size_t indented_levels = 16;

// Calls `write` with the indentation of an error `depth` errors with several
// causes deep: two spaces a level, the last two as "- " when it is itself a
// cause of one (`starts_branch`), and its depth when it is deeper than
// `indented_levels`.
template <class Write>
void write_indent(std::size_t depth, bool starts_branch, Write& write) {
  constexpr std::string_view spaces = "                                ";  // two a level
  static_assert(spaces.size() == 2 * indented_levels);
  if (depth == 0) {
    return;  // a chain's lines, as most are: nothing to write
  }
  const std::size_t levels = std::min(depth, indented_levels);
  if (depth > indented_levels) {
    write(spaces);
    write("(depth ");
    write_decimal(depth, write);
    write(") ");
  } else {
    write(spaces.substr(0, 2 * levels - (starts_branch ? 2 : 0)));
  }
  if (starts_branch) {
    write("- ");
  }
}

// Calls `write` with each piece of the lines of the trace that `holder`
// keeps, the latest step first, indented for an error `depth` errors with
// several causes deep.
template <class Write>
void for_each_piece_of_trace(const Node& holder, std::size_t depth, Write& write) {
  for (const TraceEntry* step = holder.latest_step(); step != nullptr; step = step->earlier) {
    write_indent(std::min(depth, indented_levels), false, write);
    write("  passed up at ");
    write(std::string_view(step->file));
    write(":");
    write_decimal(step->line, write);
    if (step->function != nullptr && *step->function != '\0') {
      write(" in ");
      write(std::string_view(step->function));
    }
    write("\n");
    if (const std::uint16_t left_out = step->left_out_before; left_out != 0) {
      write_indent(std::min(depth, indented_levels), false, write);
      write("  ... ");
      write_decimal(left_out, write);
      write(left_out == 1 ? " step" : " steps");
      write(left_out == std::numeric_limits<std::uint16_t>::max() ? " or more left out\n"
                                                                  : " left out\n");
    }
  }
}

// Calls `write` with each piece of the line for `node`, `depth` errors with
// several causes deep, and of the lines of its trace, the latest step first:
// those of the nodes from `passed_up_in` down that only pass up its trace,
// then its own. `passed_up_in` is `node` itself when there are none.
template <class Write>
void for_each_piece_of_line(const Node& node, const Node& passed_up_in, std::size_t depth,
                            bool starts_branch, Write& write) {
  write_indent(depth, starts_branch, write);
  write(node.before_cause());
  if (!node.message_is_whole()) {
    write("%w");
    if (const FurtherCause* further = node.further_causes(); further != nullptr) {
      for (; further->cause != nullptr; ++further) {  // NOLINT(*-pointer-arithmetic)
        write_text_on_one_line(further->text_before, write);
        write("%w");
      }
    }
    write(node.after_cause());
  }
  if (const SourceLocation where = node.location(); where.known()) {
    write(" at ");
    write(where.file());
    write(":");
    write_decimal(where.line(), write);
  }
  write("\n");
  for (const Node* holder = &passed_up_in;; holder = holder->cause()) {
    for_each_piece_of_trace(*holder, depth, write);
    if (holder == &node) {
      return;
    }
  }
}

// Calls `write` with each piece of the render of the tree below `top`.
template <class Write>
void for_each_piece_of_render(const Node* top, Write& write) {
  if (top == nullptr || !top->has_branches()) [[likely]] {
    for (const Node* node = top; node != nullptr; node = node->cause()) {
      const Node& passed_up_in = *node;
      node = seen_through(node);
      for_each_piece_of_line(*node, passed_up_in, 0, false, write);
    }
    return;
  }
  // A node that only passes up a trace takes no line: its steps, and its
  // place as a branch, go to the error below it.
  const Node* passed_up_in = nullptr;
  bool starts_branch = false;
  for (TreeWalk walk(top); walk.node() != nullptr; walk.advance()) {
    const Node& node = *walk.node();
    if (passed_up_in == nullptr) {
      passed_up_in = &node;
      starts_branch = walk.starts_branch();
    }
    if (!node.only_passes_up()) {
      for_each_piece_of_line(node, *passed_up_in, walk.depth(), starts_branch, write);
      passed_up_in = nullptr;
    }
  }
}

}  // namespace detail

inline void append_render(const AnyError& error, std::string& out) {
  const detail::Node* top = detail::NodeAccess::node(error);
  std::size_t size = 0;
  auto count = [&size](std::string_view piece) { size += piece.size(); };
  detail::for_each_piece_of_render(top, count);
  out.reserve(out.size() + size);
  // The second walk needs memory again where the thread keeps no buffer.
  detail::AppendedText appended(out);
  auto append = [&out](std::string_view piece) { out.append(piece); };
  detail::for_each_piece_of_render(top, append);
  appended.whole();
}

inline std::string render(const AnyError& error) {
  std::string text;
  append_render(error, text);
  return text;
}

}  // namespace error_chain
