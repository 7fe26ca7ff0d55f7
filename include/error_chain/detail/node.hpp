// SPDX-License-Identifier: BSL-1.0
// The objects that make up error chains.
//
// Every error in a chain is a `Node`: an immutable object with a reference
// count of its own, so that handles share it across threads, and a link to
// its cause. The parts that searches and messages read (type, cause, text)
// are plain data in the node rather than virtual calls, so that walking a
// chain is a loop over pointers; only destruction and a user type's own
// sameness test go through the virtual table.
//
// A node is released by a loop, not by the destructor of the node above it,
// so that dropping a chain takes constant stack whatever its depth.
#pragma once

#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string_view>
#include <utility>

#include "error_chain/detail/config.hpp"
#if ERROR_CHAIN_DETAIL_SINGLE_THREADED_FLAG
#include <sys/single_threaded.h>
#endif

#include "error_chain/detail/node_memory.hpp"
#include "error_chain/detail/type_identity.hpp"
#include "error_chain/source_location.hpp"

namespace error_chain {
class AnyError;
}  // namespace error_chain

namespace error_chain::detail {

// Whether the process has never started a second thread. Until it does, no
// other thread can see a node, so its count may change without the bus lock
// that an atomic read-modify-write costs; the C library clears the flag before
// the second thread starts, which orders everything before it.
inline bool single_threaded() noexcept {
#if ERROR_CHAIN_DETAIL_SINGLE_THREADED_FLAG
  return __libc_single_threaded != 0;
#else
  return false;
#endif
}

// Its destructor is virtual, for `release` to reach the derived one, and
// protected, as nothing else may destroy a node.
class Node {  // NOLINT(cppcoreguidelines-virtual-class-destructor)
 public:
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;
  Node(Node&&) = delete;
  Node& operator=(Node&&) = delete;

  // Whether this error is of type `Type`: the same identity object, or the
  // same declared name, size and alignment. For a type without a name the
  // second half is compiled out, and a miss is one compare of addresses.
  template <class Type>
  [[nodiscard]] bool has_type() const noexcept {
    const TypeIdentity& wanted = identity_of<Type>();
    if constexpr (IdentityOf<Type>::hash == 0) {
      return type_ == &wanted;
    } else {
      return type_ == &wanted ||
             (type_->hash == IdentityOf<Type>::hash && same_type(*type_, wanted));
    }
  }

  [[nodiscard]] const Node* cause() const noexcept { return cause_; }

  // This error's part of its chain's message: the text written before the
  // cause's message and the text written after it. When `message_is_whole`,
  // the cause's message, if any, is already in it.
  [[nodiscard]] std::string_view before_cause() const noexcept { return before_cause_; }
  [[nodiscard]] std::string_view after_cause() const noexcept { return after_cause_; }
  [[nodiscard]] bool message_is_whole() const noexcept { return message_is_whole_; }

  // The length of the message of the chain from this error.
  [[nodiscard]] std::size_t message_size() const noexcept { return message_size_; }

  [[nodiscard]] SourceLocation location() const noexcept { return {file_, line_}; }

  // The room left in this node's allocation after everything placed in it,
  // when this node was the last placed there; else none.
  [[nodiscard]] Room room() const noexcept { return room_.of(this); }

  // Records that the allocation has `room` free, and that this node is the
  // last placed in it.
  void keep_room(Room room) const noexcept { room_ = KeptRoom(this, room); }

  // Gives the room over to a node placed after this one.
  void give_up_room() const noexcept { room_ = KeptRoom(); }

  // Whether the room may be used by its caller: the room is there, and the
  // caller's handle is the only one, so that no other thread can see the node.
  [[nodiscard]] bool room_is_for_sole_owner() const noexcept {
    return !room_.empty() && has_sole_owner();
  }

  // Whether the caller's handle is the only one: then no other thread can
  // see the node, and its room may be used.
  [[nodiscard]] bool has_sole_owner() const noexcept {
    return references_.load(std::memory_order_acquire) == 1;
  }

  // Whether this error says, through its own sameness test, that it is the
  // same as `target`; false for errors without one.
  [[nodiscard]] virtual bool says_same_as(const AnyError& target) const = 0;

  void retain() const noexcept {
    if (single_threaded()) {
      references_.store(references_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    } else {
      references_.fetch_add(1, std::memory_order_relaxed);
    }
  }

  // Gives up one reference to `node`, and destroys every node that thereby
  // loses its last one, going down the chain without recursion. Every node
  // holds a reference of its own to its cause, so a value inside it that also
  // holds the cause merely gives up its one on destruction, never the last.
  friend void release(const Node* node) noexcept {
    while (node != nullptr && node->give_up_reference()) {
      const Node* next = node->cause_;
      [[maybe_unused]] void* const memory = node->allocation_kind_ == Allocation::shared
                                                ? nullptr
                                                : const_cast<Node*>(node);  // NOLINT(*-const-cast)
      [[maybe_unused]] const Allocation allocation{node->allocation_kind_,
                                                   std::size_t{1} << node->alignment_shift_};
      if (node->holds_value_) {
        node->~Node();
      }
      // clang's static analyzer follows no reference counts: it would take
      // every handle's release for the last one and report each later use of
      // the node. It is shown the allocation, not the freeing, which the
      // counts decide.
#if !ERROR_CHAIN_DETAIL_STATIC_ANALYSIS
      if (memory != nullptr) {
        free_node_memory(memory, allocation);
      }
#endif
      node = next;
    }
  }

 protected:
  // Gives up one reference, and answers whether it was the last.
  [[nodiscard]] bool give_up_reference() const noexcept {
    if (single_threaded()) {
      const std::size_t left = references_.load(std::memory_order_relaxed) - 1;
      references_.store(left, std::memory_order_relaxed);
      return left == 0;
    }
    return references_.fetch_sub(1, std::memory_order_acq_rel) == 1;
  }

  // Takes over the one reference to `cause` that the caller held, which the
  // node gives up when it is released. The texts written before the cause's
  // message and after it must outlive the node: they are in its allocation,
  // or in the static literal of its format. When `message_is_whole`, they
  // hold the whole message of the chain from this node, its cause's message
  // included, so that reading the message stops here. `holds_value` tells
  // that the node holds a value of the user's, which its destructor must
  // destroy; the destructor of any other node does nothing and is skipped.
  // The fields come one by one rather than in a struct, which g++ would
  // build on the stack and read back at a cost.
  constexpr Node(const TypeIdentity* type, std::string_view before_cause,
                 std::string_view after_cause, SourceLocation location, Allocation allocation,
                 bool message_is_whole, bool holds_value, const Node* cause) noexcept
      : type_(type),
        cause_(cause),
        before_cause_(before_cause),
        after_cause_(after_cause),
        file_(location.file_name()),
        line_(location.line()),
        holds_value_(holds_value),
        message_is_whole_(message_is_whole),
        allocation_kind_(allocation.kind),
        alignment_shift_(static_cast<std::uint8_t>(std::bit_width(allocation.alignment) - 1)) {
    link_cause(cause);
  }

  virtual ~Node() = default;

  // Links a node made without its cause to it, taking over one reference to
  // it that the caller held: for a node whose value must be made first.
  constexpr void link_cause(const Node* cause) noexcept {
    cause_ = cause;
    message_size_ = before_cause_.size() + after_cause_.size() +
                    (message_is_whole_ || cause == nullptr ? 0 : cause->message_size_);
  }

 private:
  mutable std::atomic<std::size_t> references_{1};
  const TypeIdentity* type_;
  const Node* cause_;
  // Kept rather than summed along the chain, so that reading a message, and
  // checking whether a message ends with its cause's, walks it once.
  std::size_t message_size_ = 0;
  std::string_view before_cause_;
  std::string_view after_cause_;
  // The location's parts apart, so that the flags below fill what would be
  // its padding.
  const char* file_;
  std::uint_least32_t line_;
  bool holds_value_;
  bool message_is_whole_;
  Allocation::Kind allocation_kind_;
  std::uint8_t alignment_shift_;
  // The one part of a node that changes once it is made, and only while a
  // single handle holds it: it belongs to the allocation, not to the error.
  mutable KeptRoom room_;
};

}  // namespace error_chain::detail
