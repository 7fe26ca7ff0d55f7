# i686-linux-gnu, run under qemu-i386.
set(TARGET_TRIPLE i686-linux-gnu)
set(QEMU_ARCH i386)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
