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
#include <cstring>
#include <new>
#include <string_view>
#include <utility>

#include "error_chain/detail/config.hpp"
#if ERROR_CHAIN_DETAIL_SINGLE_THREADED_FLAG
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
#if ERROR_CHAIN_DETAIL_SINGLE_THREADED_FLAG
  return __libc_single_threaded != 0;
#else
  return false;
#endif
}

// The size of the allocation of a chain that is being built. An error made
// from a value, and a wrap that takes a chain over whole, are allocated as one
// such block when they fit, and later wraps grow in the room it has left.
inline constexpr std::size_t block_size = 512;

// The room an allocation that must grow keeps at least, when the block is
// too small for it.
inline constexpr std::size_t spare_room_per_allocation = 256;

// How far from its node the room of an allocation may reach: what the
// node's 32-bit fields for it hold.
inline constexpr std::size_t room_limit = ERROR_CHAIN_DETAIL_ROOM_LIMIT;

// How a node's allocation was made, and so how `release` gives it back.
struct Allocation {
  enum Kind : std::uint8_t {
    // The node was placed after another in the same allocation, which that
    // other node gives back: it holds it as its cause and so outlives it.
    shared,
    // A block of `block_size`, at the default alignment.
    block,
    // An allocation of its own size, at `alignment`.
    exact,
  };
  Kind kind = shared;
  std::size_t alignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
};

// Each thread keeps the last block it gave back, for its next error: an error
// that is made and dropped again and again, as a loop that keeps failing
// does, then takes nothing from the heap. Blocks are plain memory from
// `operator new`, so a block made on one thread may be kept by another. A
// thread gives its block back to the heap when it ends.
//
// Left out where `ERROR_CHAIN_NO_BLOCK_CACHE` is defined, and under the
// sanitizers that look for uses after free (config.hpp).
inline constexpr bool keeps_blocks = ERROR_CHAIN_DETAIL_KEEPS_BLOCKS != 0;

// The thread's kept block. Trivially destructible, so that it is there until
// the thread is gone: errors that static objects hold are dropped after the
// thread's own objects are destroyed.
struct KeptBlock {
  void* block = nullptr;
  // Whether the thread is ending: from then on, blocks go back to the heap.
  bool closed = false;
  // Whether `BlockKeeper` is set to give the block back when the thread ends.
  bool keeper_stands_by = false;
};
inline thread_local KeptBlock kept_block;  // NOLINT(*-avoid-non-const-global-variables)

// Gives the thread's kept block back to the heap when the thread ends.
struct BlockKeeper {
  BlockKeeper() noexcept = default;
  BlockKeeper(const BlockKeeper&) = delete;
  BlockKeeper& operator=(const BlockKeeper&) = delete;
  BlockKeeper(BlockKeeper&&) = delete;
  BlockKeeper& operator=(BlockKeeper&&) = delete;
  ~BlockKeeper() {
    kept_block.closed = true;
    ::operator delete(std::exchange(kept_block.block, nullptr));
  }
};

// Sets the thread's keeper to stand by. A local thread_local object is made
// when control first passes it on each thread and destroyed when that thread
// ends; a namespace-scope one would need an initialisation function that
// MinGW's linker sees defined once in every unit that includes this header.
inline void stand_keeper_by() {
  thread_local const BlockKeeper keeper;
  static_cast<void>(keeper);
}

// A block of `block_size`: the thread's kept one when it has one. A thread
// that makes its first error sets its keeper to stand by, so that blocks it
// keeps go back when it ends. That happens here, while the thread makes an
// error, not when it first drops one: a drop may come after the thread's own
// objects are gone (from a static object's destructor, say), and a keeper
// made then would never be destroyed.
inline void* take_block() {
  if constexpr (keeps_blocks) {
    KeptBlock& kept = kept_block;
    if (void* block = std::exchange(kept.block, nullptr)) {
      return block;
    }
    if (!kept.keeper_stands_by && !kept.closed) {
      kept.keeper_stands_by = true;
      stand_keeper_by();
    }
  }
  return ::operator new(block_size);
}

// Gives a block back: kept for the thread's next error when it keeps none
// and its keeper stands by; otherwise straight back to the heap.
inline void give_back_block(void* block) noexcept {
  if constexpr (keeps_blocks) {
    KeptBlock& kept = kept_block;
    if (kept.block == nullptr && kept.keeper_stands_by && !kept.closed) {
      kept.block = block;
      return;
    }
  }
  ::operator delete(block);
}

// Gives back memory that `NodeMemory` allocated as `allocation` tells.
inline void free_node_memory(void* memory, Allocation allocation) noexcept {
  if (allocation.kind == Allocation::block) {
    give_back_block(memory);
  } else if (allocation.alignment > __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
    ::operator delete (memory, std::align_val_t{allocation.alignment});
  } else {
    ::operator delete(memory);
  }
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
  [[nodiscard]] std::size_t spare_room() const noexcept { return spare_room_; }

  // Where that room starts.
  [[nodiscard]] char* room_start() const noexcept {
    // The allocation is writable; only the node's own fields are const.
    // NOLINTNEXTLINE(*-const-cast,*-reinterpret-cast,*-pointer-arithmetic)
    return const_cast<char*>(reinterpret_cast<const char*>(this)) + room_offset_;
  }

  // Records that the allocation has `spare` bytes free from `start` on, and
  // that this node is the last placed in it. Room that starts, or ends,
  // further from the node than its fields can say is not offered at all: a
  // wrap placed there from a wrapped offset would write over the node's text.
  void set_room(const char* start, std::size_t spare) const noexcept {
    const auto offset = static_cast<std::size_t>(
        start - reinterpret_cast<const char*>(this));  // NOLINT(*-reinterpret-cast)
    if (offset > room_limit || spare > room_limit - offset) {
      spare_room_ = 0;
      return;
    }
    room_offset_ = static_cast<std::uint32_t>(offset);
    spare_room_ = static_cast<std::uint32_t>(spare);
  }

  // Gives the room over to a node placed after this one.
  void give_up_room() const noexcept { spare_room_ = 0; }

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
#ifndef __clang_analyzer__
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
  // Kept as offsets of 32 bits, within `room_limit`; written only by the
  // sole owner of the node.
  mutable std::uint32_t room_offset_ = 0;
  mutable std::uint32_t spare_room_ = 0;
};

// Raw memory for nodes, aligned as asked, and freed by `release` unless handed
// over sooner: `used` bytes, and for a chain that grows room to spare after
// them, in a block when it fits.
class NodeMemory {
 public:
  NodeMemory(std::size_t used, bool grows, std::size_t alignment)
      : allocation_{Allocation::exact, alignment},
        size_(grows ? used + spare_room_per_allocation : used),
        used_(used) {
    if (grows && size_ <= block_size && alignment <= __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
      allocation_.kind = Allocation::block;
      size_ = block_size;
      memory_ = take_block();
    } else {
      memory_ = alignment > __STDCPP_DEFAULT_NEW_ALIGNMENT__
                    ? ::operator new (size_, std::align_val_t{alignment})
                    : ::operator new(size_);
    }
  }
  NodeMemory(const NodeMemory&) = delete;
  NodeMemory& operator=(const NodeMemory&) = delete;
  NodeMemory(NodeMemory&&) = delete;
  NodeMemory& operator=(NodeMemory&&) = delete;
  ~NodeMemory() {
    if (memory_ != nullptr) {
      free_node_memory(memory_, allocation_);
    }
  }

  [[nodiscard]] char* at(std::size_t offset) const noexcept {
    return static_cast<char*>(memory_) + offset;  // NOLINT(*-pointer-arithmetic)
  }

  // How the node at `offset` is to give the memory back.
  [[nodiscard]] Allocation allocation_at(std::size_t offset) const noexcept {
    return offset == 0 ? allocation_ : Allocation{Allocation::shared, allocation_.alignment};
  }

  // Hands the memory over to `last`, the node placed last in it, which
  // the node at its start now owns: `last` keeps the room after the used
  // bytes for wraps to grow in.
  void hand_over(const Node& last) noexcept {
    last.set_room(at(used_), size_ - used_);
    memory_ = nullptr;
  }

 private:
  void* memory_ = nullptr;
  Allocation allocation_;
  std::size_t size_;
  std::size_t used_;
};

// g++ checks each branch below against every piece it can see at a call,
// branches that piece's size never takes included, and reports reads past a
// short literal that cannot happen; at -O1 it also bounds the last copy by a
// size it derives from a branch not taken, and reports a write of more than
// half the address space, overlapping its source, that cannot happen either.
ERROR_CHAIN_DETAIL_SILENCE_UNREACHABLE_COPY_WARNINGS
// Copies `piece` to `out`. Pieces of messages are mostly a few bytes long:
// copies of a fixed width, overlapping where the piece is shorter than both,
// spare them a call into the C library, which costs more than the copy.
inline void copy_piece(char* out, std::string_view piece) noexcept {
  const char* in = piece.data();
  const std::size_t size = piece.size();
  // NOLINTBEGIN(*-pointer-arithmetic)
  if (size < 4) {
    // None, or one to three bytes: the first, the middle and the last.
    if (size != 0) {
      out[0] = in[0];
      out[size / 2] = in[size / 2];
      out[size - 1] = in[size - 1];
    }
  } else if (size < 8) {
    std::memcpy(out, in, 4);
    std::memcpy(out + size - 4, in + size - 4, 4);
  } else if (size <= 16) {
    std::memcpy(out, in, 8);
    std::memcpy(out + size - 8, in + size - 8, 8);
  } else if (size <= 32) {
    std::memcpy(out, in, 16);
    std::memcpy(out + size - 16, in + size - 16, 16);
  } else {
    std::memcpy(out, in, size);
  }
  // NOLINTEND(*-pointer-arithmetic)
}
ERROR_CHAIN_DETAIL_RESTORE_WARNINGS

// Rounds `offset` up to a multiple of `alignment`, a power of two.
constexpr std::size_t aligned(std::size_t offset, std::size_t alignment) noexcept {
  return (offset + alignment - 1) & ~(alignment - 1);
}

// Rounds `address` up to a multiple of `alignment`, a power of two.
inline char* aligned_address(char* address, std::size_t alignment) noexcept {
  const auto value = reinterpret_cast<std::uintptr_t>(address);  // NOLINT(*-reinterpret-cast)
  return address + (aligned(value, alignment) - value);          // NOLINT(*-pointer-arithmetic)
}

}  // namespace error_chain::detail
