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

#include <cstddef>
#include <cstdint>
#include <new>
#include <string_view>
#include <utility>

#include "error_chain/detail/config.hpp"

#include "error_chain/detail/node_memory.hpp"
#include "error_chain/detail/reference_count.hpp"
#include "error_chain/detail/trace_steps.hpp"
#include "error_chain/detail/type_identity.hpp"
#include "error_chain/source_location.hpp"
#include "error_chain/trace.hpp"

namespace error_chain {
class AnyError;
}  // namespace error_chain

namespace error_chain::detail {

class Node;

// A cause of an error after its first, and the text its message writes
// before that cause's message. An error with several causes keeps these in
// its allocation, in order, ended by one whose `cause` is null:
// `FurtherCauseWriter` writes them, `FurtherCauses` reads them, and a walk
// that keeps its place among them steps on with `next_further_cause`.
struct FurtherCause {
  const Node* cause;
  std::string_view text_before;
};

// The entry after `entry`, which must not be the end.
[[nodiscard]] constexpr const FurtherCause* next_further_cause(const FurtherCause* entry) noexcept {
  return entry + 1;  // NOLINT(*-pointer-arithmetic)
}

// The bytes that the entries of an error with `causes` causes take: one for
// each after the first, and the end.
[[nodiscard]] constexpr std::size_t further_cause_bytes(std::size_t causes) noexcept {
  return causes * sizeof(FurtherCause);
}

// The entries from `first` to the end, for a range-for.
class FurtherCauses {
 public:
  constexpr explicit FurtherCauses(const FurtherCause* first) noexcept : first_(first) {}

  struct End {};
  class Iterator {
   public:
    constexpr explicit Iterator(const FurtherCause* at) noexcept : at_(at) {}
    [[nodiscard]] constexpr const FurtherCause& operator*() const noexcept { return *at_; }
    constexpr Iterator& operator++() noexcept {
      at_ = next_further_cause(at_);
      return *this;
    }
    [[nodiscard]] constexpr bool operator==(End /*end*/) const noexcept {
      return at_->cause == nullptr;
    }

   private:
    const FurtherCause* at_;
  };

  [[nodiscard]] constexpr Iterator begin() const noexcept { return Iterator(first_); }
  [[nodiscard]] static constexpr End end() noexcept { return {}; }

 private:
  const FurtherCause* first_;
};

// Writes the entries of an error being made, one cause after another, into
// memory of its allocation with room for `further_cause_bytes` of them.
class FurtherCauseWriter {
 public:
  explicit FurtherCauseWriter(void* memory) noexcept : memory_(static_cast<char*>(memory)) {}

  // Adds `cause`, whose reference the error will take over, after those
  // added before.
  void add(const Node* cause, std::string_view text_before) noexcept {
    ::new (memory_ + count_ * sizeof(FurtherCause))  // NOLINT(*-pointer-arithmetic)
        FurtherCause{cause, text_before};
    ++count_;
  }

  // How many were added.
  [[nodiscard]] std::size_t count() const noexcept { return count_; }

  // The cause added as the `index`th, from 0.
  [[nodiscard]] const Node* cause_at(std::size_t index) const noexcept {
    return entries()[index].cause;  // NOLINT(*-pointer-arithmetic)
  }

  // Ends the entries, and gives the first, for the error to link to.
  [[nodiscard]] const FurtherCause* finish() noexcept {
    add(nullptr, {});
    return entries();
  }

 private:
  [[nodiscard]] const FurtherCause* entries() const noexcept {
    // NOLINTNEXTLINE(*-reinterpret-cast): the entries were placed there by `add`
    return reinterpret_cast<const FurtherCause*>(memory_);
  }

  char* memory_;
  std::size_t count_ = 0;
};

// What a node holds besides its texts, for its constructor: whether the
// texts are the whole message of the chain from it, its cause's included,
// and whether it holds a value of the user's.
struct NodeContents {
  bool message_is_whole = false;
  bool holds_value = false;
};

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
    return has_identity<IdentityOf<Type>>();
  }

  // The same for the identity that `Identity::value` holds, with its hash
  // as `Identity::hash`: an error type's, or an attached value's.
  template <class Identity>
  [[nodiscard]] bool has_identity() const noexcept {
    const TypeIdentity& wanted = Identity::value;
    if constexpr (Identity::hash == 0) {
      return type_ == &wanted;
    } else {
      return type_ == &wanted || (type_->hash == Identity::hash && same_type(*type_, wanted));
    }
  }

  // Whether this node is no error of its own but the trace of the error
  // below it, its cause, that one holder passed up while others held that
  // error too (see `PassedUpNode`), or a value attached to that error
  // (`AttachmentNode`). Messages, searches, identity and renders look
  // through it to its cause.
  [[nodiscard]] bool only_passes_up() const noexcept { return only_passes_up_; }

  // Whether this node is a value attached to the error below it: of the
  // nodes that only pass up, the ones that hold a value of the user's.
  [[nodiscard]] bool is_attachment() const noexcept { return only_passes_up_ && holds_value_; }

  // Whether this error joins its causes (join.hpp): its text is a header
  // that counts them, which a render shows as its line. A flag of the node's
  // own, rather than its type, so that it reads the same in every library.
  [[nodiscard]] bool joins() const noexcept { return joins_; }

  // The first cause, or null for an error without one.
  [[nodiscard]] const Node* cause() const noexcept { return cause_; }

  // The causes after the first, ended by an entry without a cause; null when
  // the error has at most one.
  [[nodiscard]] const FurtherCause* further_causes() const noexcept { return further_causes_; }

  // Whether this error or one below it has several causes. When not, the
  // errors from here down are a chain, which a plain loop over `cause()`
  // walks: searches, messages and renders of chains take that loop, and
  // only trees pay for a walk that keeps places to come back to.
  [[nodiscard]] bool has_branches() const noexcept { return has_branches_; }

  // This error's part of its chain's message: the text written before the
  // cause's message and the text written after it (after the last cause's,
  // for an error with several, whose texts between causes come with them).
  // When `message_is_whole`, the causes' messages are already in it.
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
  [[nodiscard]] bool has_sole_owner() const noexcept { return references_.is_only_one(); }

  // The latest place this error was passed up from, when it was on top of
  // its chain; null when none was recorded.
  [[nodiscard]] const TraceEntry* latest_step() const noexcept { return trace_.latest(); }

  // Records that this error was passed up from `step` when the caller's
  // handle is the only one, and answers whether it is: in the room of its
  // allocation, after the latest step in its block, in a new block, or, once
  // the trace keeps all it keeps, in the latest step's place. A step that
  // finds no memory is counted instead. A step that others would see is the
  // caller's to record elsewhere (`pass_up_shared`).
  [[nodiscard]] bool record_step(const TraceStep& step) const noexcept {
    if (!has_sole_owner()) [[unlikely]] {
      return false;
    }
    trace_.record(step,
                  [this] { return room_.take(this, sizeof(TraceEntry), alignof(TraceEntry)); });
    return true;
  }

  // Takes over the steps that `holder` kept, a node that only passes up a
  // trace and that this new one replaces, each with the steps it left out.
  ERROR_CHAIN_DETAIL_CORE void record_steps_of(const Node& holder) const noexcept;

  // Whether this error says, through its own sameness test, that it is the
  // same as `target`; false for errors without one.
  [[nodiscard]] virtual bool says_same_as(const AnyError& target) const = 0;

  void retain() const noexcept { references_.add(); }

  // Gives up one reference to `node`, and destroys every node that thereby
  // loses its last one.
  friend void release(const Node* node) noexcept {
    if (node != nullptr) {
      give_up(node);
    }
  }

 protected:
  // Gives up one reference, and answers whether it was the last.
  [[nodiscard]] bool give_up_reference() const noexcept { return references_.give_up(); }

  // Takes over the one reference to `cause` that the caller held, which the
  // node gives up when it is released. The texts written before the cause's
  // message and after it must outlive the node: they are in its allocation,
  // or in the static literal of its format. When `contents.message_is_whole`,
  // they hold the whole message of the chain from this node, its cause's
  // message included, so that reading the message stops here.
  // `contents.holds_value` tells that the node holds a value of the user's,
  // which its destructor must destroy; the destructor of any other node does
  // nothing and is skipped. The fields come one by one rather than in one
  // struct, which g++ would build on the stack and read back at a cost.
  constexpr Node(const TypeIdentity* type, std::string_view before_cause,
                 std::string_view after_cause, SourceLocation location, Allocation allocation,
                 NodeContents contents, const Node* cause) noexcept
      : type_(type),
        cause_(cause),
        before_cause_(before_cause),
        after_cause_(after_cause),
        file_(location.file_name()),
        line_(location.line()),
        holds_value_(contents.holds_value),
        message_is_whole_(contents.message_is_whole),
        allocation_kind_(allocation.kind),
        alignment_shift_(shift_of(allocation.alignment) & 0x1FU) {
    link_cause(cause);
  }

  virtual ~Node() = default;

  // Ends the lifetime of the value of the user's that the node holds, when
  // `holds_value`; the node's own parts stay, for the drop to read.
  virtual void destroy_value() noexcept {}

  // Makes this node one that only passes up the trace of its cause.
  void pass_up_only() noexcept { only_passes_up_ = true; }

  // Makes this node one that joins its causes.
  void mark_as_join() noexcept { joins_ = true; }

  // Destroys the value the node holds, once. Nodes without one have nothing
  // else to destroy: their destructors are never run.
  void destroy_held_value() noexcept {
    if (holds_value_) {
      holds_value_ = false;
      destroy_value();
    }
  }

  // Links a node made without its cause to it, taking over one reference to
  // it that the caller held: for a node whose value must be made first.
  constexpr void link_cause(const Node* cause) noexcept {
    cause_ = cause;
    has_branches_ = cause != nullptr && cause->has_branches_;
    message_size_ = size_sum(before_cause_.size() + after_cause_.size(),
                             message_is_whole_ || cause == nullptr ? 0 : cause->message_size_);
  }

  // Links a node to its causes after the first, taking over one reference to
  // each that the caller held; `further` must outlive the node, in its own
  // allocation (never one it shares), and must not be empty.
  constexpr void link_further_causes(const FurtherCause* further) noexcept {
    further_causes_ = further;
    has_branches_ = true;
    for (const FurtherCause& entry : FurtherCauses(further)) {
      message_size_ = size_sum(
          message_size_,
          size_sum(entry.text_before.size(), message_is_whole_ ? 0 : entry.cause->message_size_));
    }
  }

  // The shift that makes `alignment`, a power of two, from 1.
  static constexpr std::uint8_t shift_of(std::size_t alignment) noexcept {
    std::uint8_t shift = 0;
    while ((std::size_t{1} << shift) < alignment) {
      ++shift;
    }
    return shift;
  }

  // `first + second`, or the largest size when that does not fit. A tree
  // that holds one error many times over has a message that may be longer
  // than any memory (64 joins of an error with itself); its size then stays
  // the largest, which no string can take, rather than wrapping round to a
  // small one that writing the message would overrun.
  static constexpr std::size_t size_sum(std::size_t first, std::size_t second) noexcept {
    constexpr std::size_t largest = SIZE_MAX;
    return second > largest - first ? largest : first + second;
  }

 private:
  // Gives up one reference to `node`, and destroys what thereby loses its
  // last. Out of line, so that a handle's destructor is no more than a test
  // and a call wherever it is inlined; a handle that holds nothing, as one
  // moved from does, makes no call.
  ERROR_CHAIN_DETAIL_NOINLINE static ERROR_CHAIN_DETAIL_CORE void give_up(
      const Node* node) noexcept;

  // Destroys `top`, which has lost its last reference, and every error below
  // it that thereby loses its last one, without recursion: the stack stays
  // the same whatever the depth and breadth. Every node holds a reference of
  // its own to each cause, so a value inside it that also holds a cause
  // merely gives up its one on destruction, never the last. An error with
  // several causes is destroyed once its causes after the first have been
  // given up: until then it waits on a list linked through its own first
  // cause field, which it no longer needs, with its further causes as the
  // place it has reached. Out of line, so that `give_up`, which most drops
  // that are not the last end in, saves no registers for it.
  ERROR_CHAIN_DETAIL_NOINLINE static ERROR_CHAIN_DETAIL_CORE void destroy_tree(
      const Node* top) noexcept;

  // Destroys `node`, which has lost its last reference and whose causes are
  // taken care of, and gives back its trace's blocks and its allocation.
  static ERROR_CHAIN_DETAIL_CORE void destroy(const Node* node) noexcept;

  mutable ReferenceCount references_;
  const TypeIdentity* type_;
  const Node* cause_;
  // Changed only while the node is being destroyed, by `destroy_tree`.
  const FurtherCause* further_causes_ = nullptr;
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
  // The four share a byte, so that the line and the flags fill one word.
  std::uint8_t alignment_shift_ : 5;
  bool has_branches_ : 1 = false;
  // Set once, as the node is made.
  bool only_passes_up_ : 1 = false;
  bool joins_ : 1 = false;
  // The one part of a node that changes once it is made, and only while a
  // single handle holds it: it belongs to the allocation, not to the error.
  mutable KeptRoom room_;
  // Written, like the room, only while a single handle holds the node.
  mutable TraceSteps trace_;
};

// The error below any nodes that only pass up its trace: the error itself,
// as identity, `cause()`, searches and renders see it.
[[nodiscard]] inline const Node* seen_through(const Node* node) noexcept {
  while (node != nullptr && node->only_passes_up()) [[unlikely]] {
      node = node->cause();
    }
  return node;
}

// The node that keeps the trace of a shared error for one of its holders:
// no text of its own, its cause's place, and a block of its own whose room
// later steps of that holder fill.
class PassedUpNode final : public Node {
 public:
  PassedUpNode(const Node* shared, Allocation allocation) noexcept
      : Node(&identity_of<PassedUpNode>(), {}, {}, shared->location(), allocation, {}, shared) {
    pass_up_only();
  }

  [[nodiscard]] bool says_same_as(const AnyError& /*target*/) const override { return false; }
};

// A value attached to the error below it, its cause (attach.hpp): seen
// through as a holder's trace is, so that no message, search or sameness
// test sees it, and holding the value, which `write_value` writes for a
// render when it is text, a number or an error.
class AttachmentNode : public Node {
 public:
  // Where a render's pieces go: `write` is called with `context` and each.
  struct PieceSink {
    void* context;
    void (*write)(void* context, std::string_view piece);
  };
  // Writes the value of the node, an attachment of a type with a text.
  using ValueWriter = void (*)(const AttachmentNode& node, PieceSink sink);

  // Whether the value has a text for a render to show.
  [[nodiscard]] bool has_text() const noexcept { return write_value_ != nullptr; }

  // Writes the value's text to `sink`, when it has one.
  void write_value(PieceSink sink) const {
    if (write_value_ != nullptr) {
      write_value_(*this, sink);
    }
  }

  [[nodiscard]] bool says_same_as(const AnyError& /*target*/) const override { return false; }

 protected:
  // A node of `type` for the value, which its derived class holds, at
  // `where`, the place of the error it is attached to; linked to that error
  // once the value is made.
  AttachmentNode(const TypeIdentity* type, SourceLocation where, Allocation allocation,
                 ValueWriter writer) noexcept
      : Node(type, {}, {}, where, allocation, {.holds_value = true}, nullptr),
        write_value_(writer) {
    pass_up_only();
  }

 private:
  ValueWriter write_value_;
};

// Records `step` in a new node of its own on top of `shared`, an error that
// other handles hold too, which then stays as it was: a node that the
// caller's handle alone holds, so that this step and the later ones of the
// same holder land there. Where `shared` is itself such a node, the new one
// takes its place on the error below, with its steps. Takes over the
// caller's reference to `shared`; gives it back, with the step counted as
// unrecorded, when no memory is left.
ERROR_CHAIN_DETAIL_CORE const Node* pass_up_shared(const Node* shared,
                                                   const TraceStep& step) noexcept;

// Records that the error `top` was passed up from `step`, taking over the
// caller's reference to it, and gives the node that the caller holds from
// then on: `top`, with the step in its trace, or, for an error that other
// handles hold too, a node of the caller's own on top of it
// (`pass_up_shared`). `stand_in`, the error of a moved-from `Result`, which
// is no one's, records nothing: its steps are only counted. Out of line, as
// it runs only on an error's way up, and with nothing for the caller to
// keep across the call but where the node goes, so that the call costs the
// success path no saved register.
ERROR_CHAIN_DETAIL_CORE const Node* pass_up_node(const Node* top, const TraceStep& step,
                                                 const Node* stand_in) noexcept;

// The steps a holder's node keeps, and the one it records next, fit in the
// room of its block.
static_assert(block_size - sizeof(PassedUpNode) >=
                  (kept_trace_steps + 1) * sizeof(TraceEntry) + alignof(TraceEntry),
              "a holder's node keeps every step it takes over in its block");

}  // namespace error_chain::detail

#if ERROR_CHAIN_DETAIL_HEADER_ONLY
#include "error_chain/detail/core/node.hpp"
#endif
