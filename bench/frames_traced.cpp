// SPDX-License-Identifier: BSL-1.0
#define FRAMES_VARIANT traced
#include "frames.hpp"

namespace frames {

// Frames 10 down to 0 run; each adds one, so code 0 gives 10.
error_chain::Result<int> through_ten_frames_traced(int code) { return traced::frame<10>(code); }

error_chain::Result<int> through_thirty_frames_traced(int code) { return traced::frame<30>(code); }

}  // namespace frames
