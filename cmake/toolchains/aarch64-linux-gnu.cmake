# SPDX-License-Identifier: BSL-1.0
# aarch64-linux-gnu, run under qemu-aarch64.
set(TARGET_TRIPLE aarch64-linux-gnu)
set(QEMU_ARCH aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
