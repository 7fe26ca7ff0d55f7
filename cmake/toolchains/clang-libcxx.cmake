# SPDX-License-Identifier: BSL-1.0
# This machine, with clang++ 19 and its own standard library, libc++ 19.
# Compile and link options rather than flags, so that a build's own
# CMAKE_CXX_FLAGS keep them.
set(CMAKE_C_COMPILER clang-19)
set(CMAKE_CXX_COMPILER clang++-19)
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-stdlib=libc++>)
add_link_options(-stdlib=libc++)
