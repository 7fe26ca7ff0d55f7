// SPDX-License-Identifier: BSL-1.0
// The steps of an error's propagation trace (trace.hpp), kept in the error
// that was on top of its chain when it was passed up.
//
// A trace keeps its first `kept_trace_steps - 1` steps and its latest, so
// that passing an error up costs the same few stores at any depth: a step
// past those takes the latest one's place, and that one counts as left out.
// Steps go into the room of the error's allocation; when it has none, into
// one block of their own, which the trace gives back. A step that finds no
// memory is counted as unrecorded instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "error_chain/detail/block_cache.hpp"
#include "error_chain/detail/config.hpp"
#include "error_chain/trace.hpp"

namespace error_chain::detail {

// One step of a trace; the steps are linked from the latest to the earliest.
struct TraceEntry {
  // Where a step is kept.
  enum Place : std::uint8_t { in_room, starts_block, in_block };

  const char* file;
  const char* function;
  const TraceEntry* earlier;
  std::uint_least32_t line;
  // How many steps came between `earlier` and this one and were not kept;
  // the largest value stands for that many or more.
  std::uint16_t left_out_before;
  // Which kept step this is, from 1.
  std::uint8_t number;
  // A step that starts a block gives it back.
  Place place;
};

// How many steps a trace keeps: the first seven and the latest.
inline constexpr std::uint8_t kept_trace_steps = 8;
static_assert(block_size / sizeof(TraceEntry) >= kept_trace_steps,
              "a trace's block holds every step that it keeps");

// The steps of one error's trace. Written only while a single handle holds
// the error, so that no other thread reads them meanwhile.
class TraceSteps {
 public:
  // The latest step; null when none was recorded.
  [[nodiscard]] const TraceEntry* latest() const noexcept { return latest_; }

  // Records `step`: in the memory that `take_room()` gives from the room of
  // the error's allocation (null when it has none), after the latest step
  // in the trace's block, in a new block, or, once the trace keeps all it
  // keeps, in the latest step's place.
  template <class TakeRoom>
  void record(const TraceStep& step, TakeRoom take_room) noexcept {
    const TraceEntry* const latest = latest_;
    const std::uint8_t number = latest == nullptr ? 1 : latest->number + 1;
    if (number > kept_trace_steps) [[unlikely]] {
      replace_latest(step);
    } else if (void* place = take_room()) [[likely]] {
      latest_ = ::new (place)
          TraceEntry{step.file, step.function, latest, step.line, 0, number, TraceEntry::in_room};
    } else {
      record_elsewhere(step, number);
    }
  }

  // Records copies of the steps that `from` keeps, earliest first, each with
  // the steps it left out, in memory that `take_room()` gives: for a trace
  // that takes the place of `from`'s. A step that finds no room is counted
  // as unrecorded.
  template <class TakeRoom>
  void record_copy_of(const TraceSteps& from, TakeRoom take_room) noexcept;

  // Gives back the trace's block, if it took one. Steps are read from the
  // latest on, so the block is given back after every later step in it, and
  // only down to the first step in the room: the room of an error that once
  // had no place for a step never has one again, so every step before that
  // one is in the room too.
  void give_back_blocks() const noexcept {
    for (const TraceEntry* step = latest_; step != nullptr && step->place != TraceEntry::in_room;) {
      const TraceEntry* const earlier = step->earlier;
      if (step->place == TraceEntry::starts_block) {
        give_back_block(const_cast<TraceEntry*>(step));  // NOLINT(*-const-cast)
      }
      step = earlier;
    }
  }

 private:
  // Records `step`, kept as step `number`, where the room had none for it:
  // after the latest step in the trace's block, or in a new block. Out of
  // line, as `replace_latest` is, so that the common step saves no
  // registers for either.
  ERROR_CHAIN_DETAIL_COLD ERROR_CHAIN_DETAIL_NOINLINE ERROR_CHAIN_DETAIL_CORE void record_elsewhere(
      const TraceStep& step, std::uint8_t number) noexcept;

  // Puts `step` in the latest step's place, once the trace keeps all the
  // steps it keeps; the step it replaces counts as left out.
  ERROR_CHAIN_DETAIL_NOINLINE ERROR_CHAIN_DETAIL_CORE void replace_latest(
      const TraceStep& step) noexcept;

  const TraceEntry* latest_ = nullptr;
};

}  // namespace error_chain::detail

#if ERROR_CHAIN_DETAIL_HEADER_ONLY
#include "error_chain/detail/core/trace_steps.hpp"
#endif
