// SPDX-License-Identifier: BSL-1.0
// The compiled core: writing an error's render (render.hpp), and ending the
// program with one (abort.hpp).
#pragma once

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "error_chain/any_error.hpp"
#include "error_chain/detail/abort.hpp"
#include "error_chain/detail/address_of.hpp"
#include "error_chain/detail/core/defined_once.hpp"
#include "error_chain/detail/core/messages.hpp"
#include "error_chain/detail/core/tree_walk.hpp"
#include "error_chain/detail/node.hpp"
#include "error_chain/render.hpp"

// Defined once in the library, or inline where the headers include them
// (defined_once.hpp).
// NOLINTBEGIN(misc-definitions-in-headers)
namespace error_chain {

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

// Calls `write` with " at FILE:LINE" when `where` is known.
template <class Write>
void write_place(SourceLocation where, Write& write) {
  if (where.known()) {
    write(" at ");
    write(where.file());
    write(":");
    write_decimal(where.line(), write);
  }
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

// Calls `write` with each piece of the line of an attached value, when it
// has a text, indented as the trace of an error `depth` errors with several
// causes deep.
template <class Write>
void write_attachment(const AttachmentNode& attachment, std::size_t depth, Write& write) {
  if (!attachment.has_text()) {
    return;
  }
  write_indent(std::min(depth, indented_levels), false, write);
  write("  attached: ");
  attachment.write_value({address_of(write), [](void* context, std::string_view piece) {
                            write_text_on_one_line(piece, *static_cast<Write*>(context));
                          }});
  write("\n");
}

// Calls `write` with the text of `node` that its line shows: its own text,
// with `%w` where each cause's message goes.
template <class Write>
void write_own_text(const Node& node, Write& write) {
  write(node.before_cause());
  if (node.message_is_whole()) {
    return;
  }
  write("%w");
  if (const FurtherCause* further = node.further_causes(); further != nullptr) {
    for (const FurtherCause& entry : FurtherCauses(further)) {
      write_text_on_one_line(entry.text_before, write);
      write("%w");
    }
  }
  write(node.after_cause());
}

// Calls `write` with each piece of the line for `node`, `depth` errors with
// several causes deep, and of the lines of its trace, the latest step first:
// those of the nodes from `passed_up_in` down that only pass up its trace,
// then its own. `passed_up_in` is `node` itself when there are none.
template <class Write>
void for_each_piece_of_line(const Node& node, const Node& passed_up_in, std::size_t depth,
                            bool starts_branch, Write& write) {
  write_indent(depth, starts_branch, write);
  if (node.joins()) {
    // Its causes follow on lines of their own: its line is its header, "N
    // errors", without the colon and line feed that its message goes on with.
    const std::string_view header = node.before_cause();
    write(header.substr(0, header.size() - 2));
  } else {
    write_own_text(node, write);
  }
  write_place(node.location(), write);
  write("\n");
  for (const Node* holder = &passed_up_in;; holder = holder->cause()) {
    if (holder->is_attachment()) {
      // NOLINTNEXTLINE(*-static-cast-downcast): is_attachment tells the class, without RTTI
      write_attachment(static_cast<const AttachmentNode&>(*holder), depth, write);
    }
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

// The size of message past which a tree's render takes memory for the
// message before it walks the tree. Below it, a render takes one allocation,
// of exactly its size; past it, a second one costs little beside the walks.
inline constexpr std::size_t large_message = std::size_t{1} << 20U;

// Writes each piece as `render` makes it straight to standard error, which
// keeps this path small in every program that merely could abort.
void abort_with(const char* what, const AnyError& error, SourceLocation where) noexcept {
  // An empty piece may have no data at all, which `fwrite` must not be
  // given.
  auto write = [](std::string_view piece) {
    if (!piece.empty()) {
      static_cast<void>(std::fwrite(piece.data(), 1, piece.size(), stderr));
    }
  };
  write(what);
  write_place(where, write);
  write("\n");
  // Such a render would not end in any time worth waiting (`append_render`).
  if (const Node* top = NodeAccess::node(error); message_is_too_long(top)) {
    write("(an error whose message alone is longer than a string can hold)\n");
  } else {
    for_each_piece_of_render(top, write);
  }
  std::abort();
}

}  // namespace detail

void append_render(const AnyError& error, std::string& out) {
  const detail::Node* top = detail::NodeAccess::node(error);
  // A render holds every text of the message, and more, for each place that
  // an error holds in the tree, which may be far more places than there are
  // errors. So a render whose message alone is longer than a string can hold
  // fails at once, as the message does; and one whose message is large takes
  // memory for it first, so that a render that memory cannot hold fails
  // before the walk that sizes it, which takes as long as writing it.
  const std::size_t message = detail::message_size(top);
  if (message > out.max_size() - out.size()) [[unlikely]] {
    // Throws `std::length_error`, as appending the message would, or, with
    // exceptions off, ends the program as the standard library does.
    out.append(message, '\0');
  }
  if (message > detail::large_message && top->has_branches()) [[unlikely]] {
    out.reserve(out.size() + message);
  }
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

std::string render(const AnyError& error) {
  std::string text;
  append_render(error, text);
  return text;
}

}  // namespace error_chain
// NOLINTEND(misc-definitions-in-headers)
