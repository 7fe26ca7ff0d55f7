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
#include <cstddef>
#include <cstring>
#include <new>
#include <string_view>
#include <utility>

#if __has_include(<sys/single_threaded.h>)
#include <sys/single_threaded.h>
#endif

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
#if __has_include(<sys/single_threaded.h>)
  return __libc_single_threaded != 0;
#else
  return false;
#endif
}

// Its destructor is virtual, for `release` to reach the derived one, and
// protected, as nothing else may destroy a node.
class Node {  // NOLINT(cppcoreguidelines-virtual-class-destructor)
 public:
  // What a node is made of. The texts written before the cause's message and
  // after it must outlive the node: they are in its allocation, or in the
  // static literal of its format.
  struct Parts {
    const TypeIdentity* type = nullptr;
    std::string_view before_cause;
    std::string_view after_cause;
    // Whether the node holds a value of the user's, which its destructor must
    // destroy; the destructor of any other node does nothing and is skipped.
    bool holds_value = false;
    SourceLocation location;
    // Whether the node is at the start of its allocation, and so frees it; a
    // node placed after another in the same allocation leaves that to the
    // other, which it holds as its cause and so outlives.
    bool starts_allocation = false;
  };

  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;
  Node(Node&&) = delete;
  Node& operator=(Node&&) = delete;

  // Whether this error is of the type `wanted` identifies; a plain compare of
  // hashes decides every miss.
  [[nodiscard]] bool has_type(const TypeIdentity& wanted) const noexcept {
    return type_hash_ == wanted.hash && same_type(*type_, wanted);
  }

  [[nodiscard]] const Node* cause() const noexcept { return cause_; }

  // This error's part of its chain's message: the text written before the
  // cause's message and the text written after it. An error whose message is
  // whole (`message_is_whole`) writes it all before, and its cause's message,
  // if any, is already in it.
  [[nodiscard]] std::string_view before_cause() const noexcept { return before_cause_; }
  [[nodiscard]] std::string_view after_cause() const noexcept { return after_cause_; }
  [[nodiscard]] bool message_is_whole() const noexcept { return holds_value_; }

  [[nodiscard]] SourceLocation location() const noexcept { return {file_, line_}; }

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
  // loses its last one, going down the chain without recursion.
  friend void release(const Node* node) noexcept {
    while (node != nullptr && node->give_up_reference()) {
      const Node* next = node->cause_;
      if (next != nullptr && !node->owns_cause_) {
        // The cause belongs to a value inside the node, whose destructor will
        // give it up: hold it here so that this loop, not that destructor, is
        // the one to go on down.
        next->retain();
      }
      [[maybe_unused]] void* const memory =
          node->frees_memory_ ? const_cast<Node*>(node) : nullptr;  // NOLINT(*-const-cast)
      if (node->holds_value_) {
        node->~Node();
      }
      // clang's static analyzer follows no reference counts: it would take
      // every handle's release for the last one and report each later use of
      // the node. It is shown the allocation, not the freeing, which the
      // counts decide.
#ifndef __clang_analyzer__
      if (memory != nullptr) {
        ::operator delete(memory);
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

  explicit Node(const Parts& parts) noexcept
      : type_(parts.type),
        type_hash_(parts.type->hash),
        before_cause_(parts.before_cause),
        after_cause_(parts.after_cause),
        file_(parts.location.file_name()),
        line_(parts.location.line()),
        holds_value_(parts.holds_value),
        frees_memory_(parts.starts_allocation) {}

  virtual ~Node() = default;

  // Links the node to a cause that it holds one reference to, which the node
  // gives up when it is released.
  void adopt_cause(const Node* cause) noexcept {
    cause_ = cause;
    owns_cause_ = true;
  }

  // Links the node to a cause that a value inside it holds.
  void borrow_cause(const Node* cause) noexcept {
    cause_ = cause;
    owns_cause_ = false;
  }

 private:
  mutable std::atomic<std::size_t> references_{1};
  const TypeIdentity* type_;
  std::uint64_t type_hash_;
  const Node* cause_ = nullptr;
  std::string_view before_cause_;
  std::string_view after_cause_;
  // The location's parts apart, so that the flags below fill what would be
  // its padding.
  const char* file_;
  std::uint_least32_t line_;
  bool holds_value_;
  bool owns_cause_ = false;
  bool frees_memory_;
};

// Raw memory for nodes, freed by `release` unless handed over sooner.
class NodeMemory {
 public:
  explicit NodeMemory(std::size_t size) : memory_(::operator new(size)) {}
  NodeMemory(const NodeMemory&) = delete;
  NodeMemory& operator=(const NodeMemory&) = delete;
  NodeMemory(NodeMemory&&) = delete;
  NodeMemory& operator=(NodeMemory&&) = delete;
  ~NodeMemory() {
    if (memory_ != nullptr) {
      ::operator delete(memory_);
    }
  }

  [[nodiscard]] char* at(std::size_t offset) const noexcept {
    return static_cast<char*>(memory_) + offset;  // NOLINT(*-pointer-arithmetic)
  }

  // Called once the node at the start owns the memory.
  void hand_over() noexcept { memory_ = nullptr; }

 private:
  void* memory_;
};

// Rounds `offset` up to a multiple of `alignment`, a power of two.
constexpr std::size_t aligned(std::size_t offset, std::size_t alignment) noexcept {
  return (offset + alignment - 1) & ~(alignment - 1);
}

}  // namespace error_chain::detail
