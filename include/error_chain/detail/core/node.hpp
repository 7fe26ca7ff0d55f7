// SPDX-License-Identifier: BSL-1.0
// The compiled core: dropping errors, and passing up a shared one
// (node.hpp).
#pragma once

#include <cstddef>
#include <new>

#include "error_chain/detail/block_cache.hpp"
#include "error_chain/detail/core/defined_once.hpp"
#include "error_chain/detail/core/trace_steps.hpp"
#include "error_chain/detail/node.hpp"
#include "error_chain/detail/node_memory.hpp"
#include "error_chain/trace.hpp"

// Defined once in the library, or inline where the headers include them
// (defined_once.hpp).
// NOLINTBEGIN(misc-definitions-in-headers)
namespace error_chain::detail {

void Node::record_steps_of(const Node& holder) const noexcept {
  trace_.record_copy_of(
      holder.trace_, [this] { return room_.take(this, sizeof(TraceEntry), alignof(TraceEntry)); });
}

void Node::give_up(const Node* node) noexcept {
  if (node->give_up_reference()) {
    destroy_tree(node);
  }
}

void Node::destroy_tree(const Node* top) noexcept {
  Node* waiting = nullptr;
  const Node* node = top;
  for (;;) {
    while (node != nullptr) {
      const Node* const next = node->cause_;
      if (node->further_causes_ != nullptr) {
        Node* const dead = const_cast<Node*>(node);  // NOLINT(*-const-cast): no handle is left
        // The value goes first, while the node's references keep its
        // causes alive: what the value holds of them is never the last.
        dead->destroy_held_value();
        dead->cause_ = waiting;
        waiting = dead;
      } else {
        destroy(node);
      }
      node = next != nullptr && next->give_up_reference() ? next : nullptr;
    }
    if (waiting == nullptr) {
      return;
    }
    const FurtherCause* const further = waiting->further_causes_;
    if (further->cause == nullptr) {
      Node* const done = waiting;
      waiting = const_cast<Node*>(done->cause_);  // NOLINT(*-const-cast)
      destroy(done);
    } else {
      waiting->further_causes_ = next_further_cause(further);
      node = further->cause->give_up_reference() ? further->cause : nullptr;
    }
  }
}

void Node::destroy(const Node* node) noexcept {
  // Before the allocation, where the first steps may be.
  node->trace_.give_back_blocks();
  [[maybe_unused]] void* const memory = node->allocation_kind_ == Allocation::shared
                                            ? nullptr
                                            : const_cast<Node*>(node);  // NOLINT(*-const-cast)
  [[maybe_unused]] const Allocation allocation{node->allocation_kind_,
                                               std::size_t{1} << node->alignment_shift_};
  const_cast<Node*>(node)->destroy_held_value();  // NOLINT(*-const-cast)
  // clang's static analyzer follows no reference counts: it would take
  // every handle's release for the last one and report each later use of
  // the node. It is shown the allocation, not the freeing, which the
  // counts decide.
#if !ERROR_CHAIN_DETAIL_STATIC_ANALYSIS
  if (memory != nullptr) {
    free_node_memory(memory, allocation);
  }
#endif
}

const Node* pass_up_shared(const Node* shared, const TraceStep& step) noexcept {
  void* const block = take_block(std::nothrow);
  if (block == nullptr) [[unlikely]] {
    count_unrecorded_steps(1);
    return shared;
  }
  // A holder's own node that is shared in turn, as a named `Result` passed
  // up level after level shares it, is replaced rather than built upon: the
  // new node goes on the error itself and keeps the old one's steps too, so
  // that neither the chain nor the trace grows with the depth. An
  // attachment is part of the error, and stays.
  const Node* below = shared;
  const Node* replaced = nullptr;
  if (shared->only_passes_up() && !shared->is_attachment()) {
    replaced = shared;
    below = shared->cause();
    below->retain();
  }
  // The node owns its block from here on; `release` gives it back.
  const Node* const node = ::new (block)  // NOLINT(cppcoreguidelines-owning-memory)
      PassedUpNode(below, Allocation{Allocation::block});
  // NOLINTNEXTLINE(*-pointer-arithmetic)
  char* const room = static_cast<char*>(block) + sizeof(PassedUpNode);
  node->keep_room({room, block_size - sizeof(PassedUpNode)});
  if (replaced != nullptr) {
    node->record_steps_of(*replaced);
    release(replaced);
  }
  static_cast<void>(node->record_step(step));
  return node;
}

const Node* pass_up_node(const Node* top, const TraceStep& step, const Node* stand_in) noexcept {
  if (top->record_step(step)) [[likely]] {
    return top;
  }
  if (top == stand_in) {
    count_unrecorded_steps(1);
    return top;
  }
  return pass_up_shared(top, step);
}

}  // namespace error_chain::detail
// NOLINTEND(misc-definitions-in-headers)
