# SPDX-License-Identifier: BSL-1.0
# 32-bit ARM with hardware floating point, run under qemu-arm.
set(TARGET_TRIPLE arm-linux-gnueabihf)
set(QEMU_ARCH arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
