// SPDX-License-Identifier: BSL-1.0
// A failure passed up through ten functions with ERROR_CHAIN_TRY alone, and
// nothing else done on the way. Each unit that includes it names its own
// namespace for the frames, `FRAMES_VARIANT`, as their code differs with
// whether the unit records traces.
#pragma once

#include "error_chain/result.hpp"

namespace frames {

// A record for the failure at the bottom.
struct Refused {
  int code;
  // NOLINTNEXTLINE(readability-convert-member-functions-to-static): an error's message is a member
  [[nodiscard]] const char* Error() const { return "refused"; }
};

using Run = error_chain::Result<int> (*)(int);

// The code that makes the failing frame return an error that every call
// shares, as a cached or static error is, rather than a new one.
inline constexpr int shared_failure = -1;

// That shared error.
inline const error_chain::AnyError& shared_refusal() {
  static const error_chain::AnyError refusal = Refused{shared_failure};
  return refusal;
}

namespace FRAMES_VARIANT {

// Frame `Depth` calls the one below and passes its error up; frame 0 fails
// when `code` is not zero. Out of line, so that each is a frame of its own.
template <int Depth>
[[gnu::noinline]] error_chain::Result<int> frame(int code) {
  if constexpr (Depth == 0) {
    if (code == shared_failure) {
      return shared_refusal();
    }
    if (code != 0) {
      return Refused{code};
    }
    return 0;
  } else {
    ERROR_CHAIN_TRY_ASSIGN(const int below, frame<Depth - 1>(code));
    return below + 1;
  }
}

}  // namespace FRAMES_VARIANT

// Ten frames above the failing one, with traces as recorded by the unit
// that defines it, and without; and thirty, more steps than a trace keeps.
error_chain::Result<int> through_ten_frames_traced(int code);
error_chain::Result<int> through_ten_frames_untraced(int code);
error_chain::Result<int> through_thirty_frames_traced(int code);
error_chain::Result<int> through_thirty_frames_untraced(int code);

}  // namespace frames
