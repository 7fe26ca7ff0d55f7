// SPDX-License-Identifier: BSL-1.0
// The version of the error layer, as its CMake package also states it.
#pragma once

namespace error_chain {

// A change of `version_major` may break code that uses the layer; the others
// do not.
inline constexpr int version_major = 2;
// A change of `version_minor` adds to the layer.
inline constexpr int version_minor = 0;
// A change of `version_patch` mends the layer only.
inline constexpr int version_patch = 0;

}  // namespace error_chain
