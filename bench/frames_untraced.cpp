// SPDX-License-Identifier: BSL-1.0
#define ERROR_CHAIN_NO_TRACES
// Must differ from the traced unit's name, or two differing definitions of frame<Depth> would
// share one name.
#define FRAMES_VARIANT untraced
#include "frames.hpp"

namespace frames {

error_chain::Result<int> through_ten_frames_untraced(int code) { return untraced::frame<10>(code); }

error_chain::Result<int> through_thirty_frames_untraced(int code) {
  return untraced::frame<30>(code);
}

}  // namespace frames
