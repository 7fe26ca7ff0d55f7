# SPDX-License-Identifier: BSL-1.0
# Windows x86-64, built with MinGW-w64 (its POSIX thread model, for
# std::thread) and run under Wine, in a prefix of the build's own. Wine finds
# the MinGW runtime DLLs through WINEPATH, as Windows would find them beside
# the program.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(runtime_dlls "/usr/lib/gcc/x86_64-w64-mingw32/12-posix\;/usr/x86_64-w64-mingw32/lib")
set(CMAKE_CROSSCOMPILING_EMULATOR env WINEDEBUG=-all WINEPREFIX=${CMAKE_BINARY_DIR}/wine
  "WINEPATH=${runtime_dlls}" /usr/lib/wine/wine64)
