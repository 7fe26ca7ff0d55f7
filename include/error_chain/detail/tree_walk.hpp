// SPDX-License-Identifier: BSL-1.0
// Walking the errors below an error: depth first, in pre-order, causes in
// their order, so that a chain of single causes is walked top to bottom.
//
// Errors are immutable and shared, with no link to the errors they caused, so
// a walk keeps, for each error with several causes on its way down, where it
// has got to among them. The first of those places (32 for a search, 10 for
// a render or a message) are kept on the walk's own stack, which is all that
// a tree ever needs unless errors with several causes are nested that deep
// in causes that are not their parents' last; places past those are kept in
// a buffer that each thread keeps for its later walks, grown when a walk
// first needs more.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "error_chain/detail/node.hpp"

namespace error_chain::detail {

// A place in a walk to come back to: the next of an error's further causes,
// the depth of the error that has them, and, for walks that need it, where
// the next cause's text goes.
struct PendingCause {
  const FurtherCause* next;
  std::size_t depth;
  std::size_t offset;
};

// The places a walk has to come back to, the latest on top, `Capacity` of
// them on the walk's own stack: each an `Entry`, which holds at least `next`,
// or is the `const FurtherCause*` itself.
template <class Entry, std::size_t Capacity>
class PendingStack {
 public:
  // The places are left unwritten: only those that `push` writes are read.
  // NOLINTNEXTLINE(*-member-init)
  PendingStack() noexcept = default;
  PendingStack(const PendingStack&) = delete;
  PendingStack& operator=(const PendingStack&) = delete;
  PendingStack(PendingStack&&) = delete;
  PendingStack& operator=(PendingStack&&) = delete;
  ~PendingStack() {
    if (far_ != nullptr) {
      far_->resize(far_from_);
    }
  }

  [[nodiscard]] bool empty() const noexcept { return count_ == 0; }

  void push(const Entry& pending) {
    if (count_ < near_.size()) [[likely]] {
      near_[count_] = pending;  // NOLINT(*-constant-array-index)
    } else {
      if (far_ == nullptr) {
        far_ = &spilled();
        far_from_ = far_->size();
      }
      far_->push_back(pending);
    }
    ++count_;
  }

  [[nodiscard]] Entry& top() noexcept {
    // NOLINTNEXTLINE(*-constant-array-index)
    return count_ <= near_.size() ? near_[count_ - 1] : far_->back();
  }

  void pop() noexcept {
    if (count_ > near_.size()) {
      far_->pop_back();
    }
    --count_;
  }

 private:
  // The thread's buffer for places past those the walk keeps itself. Walks
  // on one thread nest (a sameness test may search), each above the one it
  // runs in, and each takes back only what it added.
  static std::vector<Entry>& spilled() noexcept {
    thread_local std::vector<Entry> buffer;
    return buffer;
  }

  std::array<Entry, Capacity> near_;  // NOLINT(*-member-init)
  std::size_t count_ = 0;
  std::vector<Entry>* far_ = nullptr;
  std::size_t far_from_ = 0;
};

// Places for walks that keep depths or offsets: as many as fit where a
// search keeps its 32 places.
using PendingCauses = PendingStack<PendingCause, 10>;

// A walk over the errors below `top`, `top` included.
class TreeWalk {
 public:
  explicit TreeWalk(const Node* top) noexcept : node_(top) {}

  // The error the walk is at; null once every error has been visited.
  [[nodiscard]] const Node* node() const noexcept { return node_; }

  // How many errors with several causes lie above this one on the way down.
  [[nodiscard]] std::size_t depth() const noexcept { return depth_; }

  // Whether this error is itself one of the causes of an error with several,
  // rather than below one of them along a chain.
  [[nodiscard]] bool starts_branch() const noexcept { return starts_branch_; }

  // Moves on to the next error.
  void advance() {
    const Node* next = node_->cause();
    starts_branch_ = false;
    if (const FurtherCause* further = node_->further_causes(); further != nullptr) [[unlikely]] {
      pending_.push({further, depth_, 0});
      ++depth_;
      starts_branch_ = true;
    }
    if (next == nullptr) [[unlikely]] {
      next = back_to_pending();
    }
    node_ = next;
  }

 private:
  // The next cause that an error above is waiting to have visited, or null
  // when none is.
  const Node* back_to_pending() noexcept {
    if (pending_.empty()) {
      return nullptr;
    }
    PendingCause& pending = pending_.top();
    const Node* const next = pending.next->cause;
    depth_ = pending.depth + 1;
    starts_branch_ = true;
    ++pending.next;  // NOLINT(*-pointer-arithmetic)
    if (pending.next->cause == nullptr) {
      pending_.pop();
    }
    return next;
  }

  const Node* node_;
  std::size_t depth_ = 0;
  bool starts_branch_ = false;
  PendingCauses pending_;
};

// The first error below `top`, `top` included, for which `wanted` answers
// true, or null, in a tree with branches: the walk, with nothing but the
// places to come back to. Out of line, so that a search along a chain needs
// no room for them.
template <class Wanted>
ERROR_CHAIN_DETAIL_NOINLINE const Node* find_in_branches(const Node* top, Wanted& wanted) {
  PendingStack<const FurtherCause*, 32> pending;
  const Node* node = top;
  for (;;) {
    for (; node != nullptr; node = node->cause()) {
      if (wanted(*node)) {
        return node;
      }
      if (const FurtherCause* further = node->further_causes(); further != nullptr) {
        pending.push(further);
      }
    }
    if (pending.empty()) {
      return nullptr;
    }
    const FurtherCause*& next = pending.top();
    node = next->cause;
    ++next;  // NOLINT(*-pointer-arithmetic)
    if (next->cause == nullptr) {
      pending.pop();
    }
  }
}

// The first error below `top`, `top` included, for which `wanted` answers
// true, or null. Along a chain it is a loop over causes, as a walk written
// by hand would be.
template <class Wanted>
const Node* find_in_tree(const Node* top, Wanted&& wanted) {
  if (top != nullptr && top->has_branches()) [[unlikely]] {
    return find_in_branches(top, wanted);
  }
  for (const Node* node = top; node != nullptr; node = node->cause()) {
    if (wanted(*node)) {
      return node;
    }
  }
  return nullptr;
}

}  // namespace error_chain::detail
