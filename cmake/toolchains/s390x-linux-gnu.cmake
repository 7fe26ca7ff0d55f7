# SPDX-License-Identifier: BSL-1.0
# s390x-linux-gnu, run under qemu-s390x.
set(TARGET_TRIPLE s390x-linux-gnu)
set(QEMU_ARCH s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
