// SPDX-License-Identifier: BSL-1.0
// Memory for nodes: how it is allocated, aligned and given back, and the room
// a chain's allocation keeps for later wraps to grow in.
//
// An error made from a value, and a wrap that takes a chain over whole, are
// allocated together with the room that later wraps grow in; the node placed
// last in an allocation keeps that room. Whether an error's allocation grows
// is decided where the error is made (a join, and a wrap of a shared error,
// keep no room); how much room it keeps, how it is allocated, aligned and
// given back, and how far its room may reach are decided here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>

#include "error_chain/detail/block_cache.hpp"
#include "error_chain/detail/config.hpp"

namespace error_chain::detail {

// The room an allocation that must grow keeps at least: enough for a wrap
// with close to a hundred bytes of its own text. The less it is, the more
// first errors fit in a block, which a thread keeps and reuses.
inline constexpr std::size_t spare_room_per_allocation = 192;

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

// Rounds `offset` up to a multiple of `alignment`, a power of two.
constexpr std::size_t aligned(std::size_t offset, std::size_t alignment) noexcept {
  return (offset + alignment - 1) & ~(alignment - 1);
}

// Free room in an allocation: `size` bytes from `start` on.
struct Room {
  char* start = nullptr;
  std::size_t size = 0;

  // The first `bytes` of the room after padding to `alignment`, which the
  // room then no longer holds; null, and the room unchanged, when they do
  // not fit.
  [[nodiscard]] char* take(std::size_t bytes, std::size_t alignment) noexcept {
    const auto address = reinterpret_cast<std::uintptr_t>(start);  // NOLINT(*-reinterpret-cast)
    const std::size_t used = aligned(address, alignment) - address + bytes;
    if (used > size) {
      return nullptr;
    }
    char* const taken = start + (used - bytes);  // NOLINT(*-pointer-arithmetic)
    start += used;                               // NOLINT(*-pointer-arithmetic)
    size -= used;
    return taken;
  }
};

// The room an allocation keeps, as the node placed last in it records it:
// offsets from that node of 32 bits, within `room_limit`, so that the node
// stays small. Room that starts, or ends, further from the node than that
// is not kept at all: a wrap placed there from a wrapped offset would write
// over the node's text.
class KeptRoom {
 public:
  KeptRoom() noexcept = default;
  KeptRoom(const void* node, Room room) noexcept {
    const char* const base = static_cast<const char*>(node);
    const auto offset = static_cast<std::size_t>(room.start - base);
    if (offset <= room_limit && room.size <= room_limit - offset) {
      offset_ = static_cast<std::uint32_t>(offset);
      size_ = static_cast<std::uint32_t>(room.size);
    }
  }

  [[nodiscard]] bool empty() const noexcept { return size_ == 0; }

  // The first `bytes` of the room of `node`, the node that recorded it, after
  // padding to `alignment`, no more than the node's own; null, and the room
  // unchanged, when they do not fit. Cheaper than `of`, then `Room::take`,
  // then a new `KeptRoom`, as what is left needs no check against the limit.
  [[nodiscard]] char* take(const void* node, std::size_t bytes, std::size_t alignment) noexcept {
    const std::size_t start = aligned(offset_, alignment);
    const std::size_t end = std::size_t{offset_} + size_;
    if (start + bytes > end) {
      return nullptr;
    }
    offset_ = static_cast<std::uint32_t>(start + bytes);
    size_ = static_cast<std::uint32_t>(end - offset_);
    // NOLINTNEXTLINE(*-const-cast,*-pointer-arithmetic)
    return const_cast<char*>(static_cast<const char*>(node)) + start;
  }

  // The room, for `node`, the node that recorded it. The allocation is
  // writable memory, although the node in it is const to its readers.
  [[nodiscard]] Room of(const void* node) const noexcept {
    // NOLINTNEXTLINE(*-const-cast,*-pointer-arithmetic)
    return {const_cast<char*>(static_cast<const char*>(node)) + offset_, size_};
  }

 private:
  std::uint32_t offset_ = 0;
  std::uint32_t size_ = 0;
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

  // Hands the memory over to the node at its start, which now owns it, and
  // gives the room after the used bytes, for the node placed last in it to
  // keep for wraps to grow in.
  [[nodiscard]] Room hand_over() noexcept {
    const Room room{at(used_), size_ - used_};
    memory_ = nullptr;
    return room;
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

}  // namespace error_chain::detail
