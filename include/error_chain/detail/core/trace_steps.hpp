// SPDX-License-Identifier: BSL-1.0
// The compiled core: recording a trace's steps past the common case
// (trace_steps.hpp).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>

#include "error_chain/detail/block_cache.hpp"
#include "error_chain/detail/core/defined_once.hpp"
#include "error_chain/detail/trace_steps.hpp"
#include "error_chain/trace.hpp"

// Defined once in the library, or inline where the headers include them
// (defined_once.hpp).
// NOLINTBEGIN(misc-definitions-in-headers)
namespace error_chain::detail {

template <class TakeRoom>
void TraceSteps::record_copy_of(const TraceSteps& from, TakeRoom take_room) noexcept {
  std::array<const TraceEntry*, kept_trace_steps> kept{};
  std::size_t count = 0;
  for (const TraceEntry* step = from.latest_; step != nullptr && count < kept.size();
       step = step->earlier) {
    kept.at(count++) = step;
  }
  while (count > 0) {
    const TraceEntry& copied = *kept.at(--count);
    void* const place = take_room();
    if (place == nullptr) [[unlikely]] {
      count_unrecorded_steps(count + 1);
      return;
    }
    latest_ = ::new (place)
        TraceEntry{copied.file,   copied.function,    latest_, copied.line, copied.left_out_before,
                   copied.number, TraceEntry::in_room};
  }
}

void TraceSteps::record_elsewhere(const TraceStep& step, std::uint8_t number) noexcept {
  const TraceEntry* const latest = latest_;
  if (latest != nullptr && latest->place != TraceEntry::in_room) {
    // The block holds every step the trace keeps, so the next place is free.
    void* const place =
        const_cast<TraceEntry*>(latest) + 1;  // NOLINT(*-const-cast,*-pointer-arithmetic)
    latest_ = ::new (place)
        TraceEntry{step.file, step.function, latest, step.line, 0, number, TraceEntry::in_block};
  } else if (void* const block = take_block(std::nothrow); block != nullptr) {
    latest_ = ::new (block) TraceEntry{step.file, step.function,           latest, step.line, 0,
                                       number,    TraceEntry::starts_block};
  } else {
    count_unrecorded_steps(1);
  }
}

void TraceSteps::replace_latest(const TraceStep& step) noexcept {
  auto* const latest = const_cast<TraceEntry*>(latest_);  // NOLINT(*-const-cast)
  latest->file = step.file;
  latest->function = step.function;
  latest->line = step.line;
  if (latest->left_out_before != std::numeric_limits<std::uint16_t>::max()) {
    ++latest->left_out_before;
  }
}

}  // namespace error_chain::detail
// NOLINTEND(misc-definitions-in-headers)
