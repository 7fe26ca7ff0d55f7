// SPDX-License-Identifier: BSL-1.0
// The compiled core: putting an error's message together (any_error.hpp).
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "error_chain/any_error.hpp"
#include "error_chain/detail/core/defined_once.hpp"
#include "error_chain/detail/core/tree_walk.hpp"
#include "error_chain/detail/node.hpp"
#include "error_chain/detail/node_memory.hpp"

// Defined once in the library, or inline where the headers include them
// (defined_once.hpp).
// NOLINTBEGIN(misc-definitions-in-headers)
namespace error_chain {

namespace detail {

// Calls `place(offset, piece)` for every piece of the message of the chain
// from `top`, with the offset where the piece goes: every error's text
// before its cause's message from the front, every text after it from the
// back.
template <class Place>
void place_chain_message(const Node* top, Place& place) {
  std::size_t front = 0;
  std::size_t back = message_size(top);
  for (const Node* node = top; node != nullptr;
       node = node->message_is_whole() ? nullptr : node->cause()) {
    const std::string_view before = node->before_cause();
    const std::string_view after = node->after_cause();
    place(front, before);
    front += before.size();
    if (!after.empty()) {
      back -= after.size();
      place(back, after);
    }
  }
}

// The same for a tree with branches. An error's message starts with its text
// before its causes and ends with its text after them, and the message of
// each cause, with the text before each further cause, fills the middle in
// order: each error's sizes, kept in it, tell every offset without a second
// pass.
template <class Place>
void place_tree_message(const Node* top, Place& place) {
  PendingCauses pending;
  const Node* node = top;
  std::size_t at = 0;
  while (node != nullptr) {
    const std::string_view before = node->before_cause();
    const std::string_view after = node->after_cause();
    place(at, before);
    if (!after.empty()) {
      place(at + node->message_size() - after.size(), after);
    }
    const Node* next = nullptr;
    std::size_t next_at = at + before.size();
    if (!node->message_is_whole()) {
      next = node->cause();
      if (const FurtherCause* further = node->further_causes(); further != nullptr) {
        pending.push({further, 0, next_at + next->message_size()});
      }
    }
    if (next == nullptr && !pending.empty()) {
      PendingCause& waiting = pending.top();
      const FurtherCause& cause = *waiting.next;
      place(waiting.offset, cause.text_before);
      next = cause.cause;
      next_at = waiting.offset + cause.text_before.size();
      waiting.offset = next_at + next->message_size();
      waiting.next = next_further_cause(waiting.next);
      if (waiting.next->cause == nullptr) {
        pending.pop();
      }
    }
    node = next;
    at = next_at;
  }
}

// Calls `place(offset, piece)` for every piece of the message of the tree
// below `top`, with the offset where the piece goes.
template <class Place>
void place_message(const Node* top, Place& place) {
  if (top != nullptr && top->has_branches()) [[unlikely]] {
    place_tree_message(top, place);
  } else {
    place_chain_message(top, place);
  }
}

void write_message_of(const Node* top, char* out) {
  auto copy = [out](std::size_t offset, std::string_view piece) {
    copy_piece(out + offset, piece);  // NOLINT(*-pointer-arithmetic)
  };
  place_message(top, copy);
}

bool ends_with_message_of(std::string_view text, const Node* top) {
  const std::size_t size = message_size(top);
  if (size > text.size()) {
    return false;
  }
  const std::string_view tail = text.substr(text.size() - size);
  bool same = true;
  auto compare = [&same, tail](std::size_t offset, std::string_view piece) {
    same = same && tail.substr(offset, piece.size()) == piece;
  };
  place_message(top, compare);
  return same;
}

// Takes back what is appended to `out` from its making on, unless told that
// the text is whole: an append that fails half-way leaves `out` as it was.
class AppendedText {
 public:
  explicit AppendedText(std::string& out) noexcept : out_(out), size_(out.size()) {}
  AppendedText(const AppendedText&) = delete;
  AppendedText& operator=(const AppendedText&) = delete;
  AppendedText(AppendedText&&) = delete;
  AppendedText& operator=(AppendedText&&) = delete;
  ~AppendedText() {
    if (!whole_) {
      out_.resize(size_);
    }
  }

  void whole() noexcept { whole_ = true; }

 private:
  std::string& out_;
  std::size_t size_;
  bool whole_ = false;
};

}  // namespace detail

std::string AnyError::Error() const {
  const std::size_t size = detail::message_size(node_);
  // A short message is put together on the stack and copied once, which
  // costs less than filling a new string with zeros to write over.
  if (std::array<char, 256> buffer; size <= buffer.size()) {  // NOLINT(*-member-init)
    detail::write_message_of(node_, buffer.data());
    return {buffer.data(), size};
  }
  std::string message(size, '\0');
  detail::write_message_of(node_, message.data());
  return message;
}

void AnyError::append_message(std::string& out) const {
  const std::size_t at = out.size();
  detail::AppendedText appended(out);
  // Appended rather than resized to `at + size`, which could wrap round: a
  // message longer than a string can hold fails as any string's would.
  out.append(detail::message_size(node_), '\0');
  detail::write_message_of(node_, out.data() + at);  // NOLINT(*-pointer-arithmetic)
  appended.whole();
}

}  // namespace error_chain
// NOLINTEND(misc-definitions-in-headers)
