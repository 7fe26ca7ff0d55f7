// SPDX-License-Identifier: BSL-1.0
// The compiled core: walks over trees, and the places they keep to come
// back to (tree_walk.hpp).
//
// Errors are immutable and shared, with no link to the errors they caused, so
// a walk keeps, for each error with several causes on its way down, where it
// has got to among them. The first of those places (32 for a search, 10 for
// a render or a message) are kept on the walk's own stack, which is all that
// a tree ever needs unless errors with several causes are nested that deep
// in causes that are not their parents' last; places past those are kept in
// a buffer that each thread that has made an error keeps for its later
// walks, grown when a walk first needs more and given back when the thread
// ends. A walk on a thread that has made none, or after its end, from the
// destructor of a static object or of another thread_local one, keeps them
// in memory of its own.
//
// An error may be a cause of several, or several times the cause of one, so
// that the tree below an error may hold one error in far more places than
// there are errors: 64 joins of an error with itself hold it 2^64 times. A
// search keeps the errors it has met that more than one error or handle
// holds, past a few in the same kind of memory as its places, and looks
// below each once, so that it takes time in proportion to the errors there
// are. A render or a message shows every place: the message's size, kept in
// each error, tells before any walk when either is too long to make
// (render.hpp).
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "error_chain/detail/block_cache.hpp"
#include "error_chain/detail/config.hpp"
#include "error_chain/detail/core/defined_once.hpp"
#include "error_chain/detail/node.hpp"
#include "error_chain/detail/tree_walk.hpp"

// Defined once in the library, or inline where the headers include them
// (defined_once.hpp).
// NOLINTBEGIN(misc-definitions-in-headers)
namespace error_chain::detail {

// A place in a walk to come back to: the next of an error's further causes,
// the depth of the error that has them, and, for walks that need it, where
// the next cause's text goes.
struct PendingCause {
  const FurtherCause* next;
  std::size_t depth;
  std::size_t offset;
};

// Where a thread's walks keep their `Entry`s past their own stacks.
// Trivially destructible, so that it is there until the thread is gone: a
// walk may run after the thread's own objects are destroyed.
template <class Entry>
struct ThreadPlaces {
  // The buffer that the thread's keeper holds, once a walk has needed it.
  std::vector<Entry>* buffer = nullptr;
  // Whether the keeper has given the buffer back, as the thread ends: from
  // then on, each walk keeps its places in memory of its own.
  bool closed = false;
};

// The calling thread's own.
template <class Entry>
ThreadPlaces<Entry>& thread_places() noexcept {
  thread_local ThreadPlaces<Entry> places;
  return places;
}

// Holds the thread's buffer, and gives it back when the thread ends.
template <class Entry>
class PlacesKeeper {
 public:
  PlacesKeeper() noexcept { thread_places<Entry>().buffer = &buffer_; }
  PlacesKeeper(const PlacesKeeper&) = delete;
  PlacesKeeper& operator=(const PlacesKeeper&) = delete;
  PlacesKeeper(PlacesKeeper&&) = delete;
  PlacesKeeper& operator=(PlacesKeeper&&) = delete;
  ~PlacesKeeper() {
    ThreadPlaces<Entry>& places = thread_places<Entry>();
    places.buffer = nullptr;
    places.closed = true;
  }

 private:
  std::vector<Entry> buffer_;
};

// Sets the thread's keeper up. A local thread_local object is made when
// control first passes it on each thread and destroyed when that thread
// ends, before the objects made before it: so a thread_local object that a
// thread made before its first walk that needed the buffer may still walk
// in its destructor, as may a static object.
template <class Entry>
void stand_places_keeper_by() noexcept {
  thread_local PlacesKeeper<Entry> keeper;
  static_cast<void>(keeper);
}

// The memory a walk takes past its own stack, from the first time it needs
// some: the end of the thread's buffer for `Entry`s, from where the buffer
// ended, or, where threads keep none or once the thread's is given back, the
// walk's own. Walks on one thread nest (a sameness test may search), each
// above the one it runs in, and each takes back only what it added, also
// when an exception ends it.
template <class Entry>
class FarMemory {
 public:
  FarMemory() noexcept = default;
  FarMemory(const FarMemory&) = delete;
  FarMemory& operator=(const FarMemory&) = delete;
  FarMemory(FarMemory&&) = delete;
  FarMemory& operator=(FarMemory&&) = delete;
  ~FarMemory() {
    if (far_ != nullptr) {
      far_->resize(from_);
    }
  }

  // The memory, whose entries from `from()` on are the walk's.
  [[nodiscard]] std::vector<Entry>& get() noexcept {
    if (far_ == nullptr) {
      far_ = &far_places();
      from_ = far_->size();
    }
    return *far_;
  }

  // The same, once `get` has taken it.
  [[nodiscard]] std::vector<Entry>& taken() noexcept { return *far_; }

  [[nodiscard]] std::size_t from() const noexcept { return from_; }

 private:
  std::vector<Entry>& far_places() noexcept {
    if constexpr (keeps_walk_buffers) {
      ThreadPlaces<Entry>& thread = thread_places<Entry>();
      // Only on a thread whose end is known to be ahead: a keeper set up
      // after the thread's objects are destroyed, from a static object's
      // destructor on the main thread, say, would never be destroyed. A
      // walk on a thread that has made no error keeps its own places.
      if (thread.buffer == nullptr && !thread.closed && thread_end_is_ahead()) {
        stand_places_keeper_by<Entry>();
      }
      if (thread.buffer != nullptr) {
        return *thread.buffer;
      }
    }
    return own_;
  }

  std::vector<Entry>* far_ = nullptr;
  std::size_t from_ = 0;
  std::vector<Entry> own_;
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

  [[nodiscard]] bool empty() const noexcept { return count_ == 0; }

  // Throws `std::bad_alloc`, and adds nothing, when a place past the stack's
  // finds no memory.
  void push(const Entry& pending) {
    if (count_ < near_.size()) [[likely]] {
      near_[count_] = pending;  // NOLINT(*-constant-array-index)
    } else {
      far_.get().push_back(pending);
    }
    ++count_;
  }

  [[nodiscard]] Entry& top() noexcept {
    // NOLINTNEXTLINE(*-constant-array-index)
    return count_ <= near_.size() ? near_[count_ - 1] : far_.taken().back();
  }

  void pop() noexcept {
    if (count_ > near_.size()) {
      far_.taken().pop_back();
    }
    --count_;
  }

 private:
  std::array<Entry, Capacity> near_;  // NOLINT(*-member-init)
  std::size_t count_ = 0;
  FarMemory<Entry> far_;
};

// The errors that a search has met which more than one error or handle
// holds: only those can be met again, from another error that holds them,
// and a search need not look below one a second time. The first few are kept
// on the walk's own stack and looked through one by one, which is all that a
// tree with a few shared errors needs; past them, in a table in memory past
// the stack (`FarMemory`), at least twice as large as the errors it holds,
// so that a look-up stays short however many there are.
// NOLINTNEXTLINE(*-member-init): only the errors that are kept are read
class SharedErrorsMet {
 public:
  // The errors are left unwritten: only those that `first_meeting` writes are
  // read.
  // NOLINTNEXTLINE(*-member-init)
  SharedErrorsMet() noexcept = default;

  // Whether `node` is met for the first time; it is then kept. Throws
  // `std::bad_alloc`, and keeps nothing, when the table finds no memory.
  [[nodiscard]] bool first_meeting(const Node* node) {
    if (table_bits_ == 0) [[likely]] {
      // A plain loop: a few compares cost less than the set-up of an
      // unrolled search.
      for (const Node* kept : std::span(near_).first(count_)) {
        if (kept == node) {
          return false;
        }
      }
      if (count_ < near_.size()) {
        near_[count_] = node;  // NOLINT(*-constant-array-index)
        ++count_;
        return true;
      }
      move_to_table();
    }
    const std::span<const Node*> table = this->table();
    std::size_t slot = slot_of(node);
    for (; table[slot] != nullptr; slot = (slot + 1) & (table.size() - 1)) {
      if (table[slot] == node) {
        return false;
      }
    }
    if (2 * (count_ + 1) > table.size()) {
      grow_table();
      put(this->table(), node);
    } else {
      table[slot] = node;
    }
    ++count_;
    return true;
  }

 private:
  [[nodiscard]] std::span<const Node*> table() noexcept {
    return std::span(far_.get()).subspan(far_.from(), std::size_t{1} << table_bits_);
  }

  // Where the look-up for `node` starts in the table: the top bits of its
  // address times the golden ratio's fraction, which spreads addresses whose
  // low bits, as nodes are aligned, are all the same.
  [[nodiscard]] std::size_t slot_of(const Node* node) const noexcept {
    // NOLINTNEXTLINE(*-reinterpret-cast): the address is only hashed
    const auto address = reinterpret_cast<std::uintptr_t>(node);
    return (address * golden_fraction) >> (size_bits - table_bits_);
  }

  static constexpr unsigned size_bits = std::numeric_limits<std::size_t>::digits;
  // The golden ratio's fraction of 2 to the power of `size_bits`.
  static constexpr std::size_t golden_fraction =
      static_cast<std::size_t>(size_bits >= 64 ? 0x9E3779B97F4A7C15ULL : 0x9E3779B9ULL);

  // Puts `node`, which `table` does not hold, in the first free slot from
  // where its look-up starts.
  void put(std::span<const Node*> table, const Node* node) const noexcept {
    std::size_t slot = slot_of(node);
    while (table[slot] != nullptr) {
      slot = (slot + 1) & (table.size() - 1);
    }
    table[slot] = node;
  }

  // Puts the errors kept on the stack, which it has no room left for, in a
  // new table.
  void move_to_table() {
    std::vector<const Node*>& memory = far_.get();
    memory.resize(far_.from() + (std::size_t{1} << first_table_bits));
    table_bits_ = first_table_bits;
    for (const Node* kept : near_) {
      put(table(), kept);
    }
  }

  // Doubles the table, through a new one made past it, which then takes its
  // place.
  void grow_table() {
    std::vector<const Node*>& memory = far_.get();
    const std::size_t from = far_.from();
    const std::size_t size = std::size_t{1} << table_bits_;
    memory.resize(from + 3 * size);
    ++table_bits_;
    const std::span<const Node*> both = std::span(memory).subspan(from);
    const std::span<const Node*> grown = both.subspan(size);
    for (const Node* kept : both.first(size)) {
      if (kept != nullptr) {
        put(grown, kept);
      }
    }
    std::copy(grown.begin(), grown.end(), both.begin());
    memory.resize(from + 2 * size);
  }

  // The first table's 32 slots take the 8 errors from the stack and 8 more.
  static constexpr unsigned first_table_bits = 5;

  std::array<const Node*, 8> near_;  // NOLINT(*-member-init)
  std::size_t count_ = 0;
  unsigned table_bits_ = 0;
  FarMemory<const Node*> far_;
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

  // Moves on to the next error; throws `std::bad_alloc` as `push` does.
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
    pending.next = next_further_cause(pending.next);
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

const Node* find_in_branches(const Node* top, NodeTest wanted) {
  PendingStack<const FurtherCause*, 32> pending;
  SharedErrorsMet shared;
  const Node* node = top;
  for (;;) {
    for (; node != nullptr; node = node->cause()) {
      // Met again, an error has had every error below it, itself included,
      // asked already, all with no, as errors cannot be their own causes: a
      // test that answered yes there would have ended the search.
      if (!node->has_sole_owner() && !shared.first_meeting(node)) {
        break;
      }
      if (wanted.ask(wanted.test, *node)) {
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
    next = next_further_cause(next);
    if (next->cause == nullptr) {
      pending.pop();
    }
  }
}

}  // namespace error_chain::detail
// NOLINTEND(misc-definitions-in-headers)
