# SPDX-License-Identifier: BSL-1.0
cmake_minimum_required(VERSION 3.25)
# Checks that LISTING includes every header under INCLUDE, so that a new
# header cannot miss the strict compile. Run as:
# cmake -DINCLUDE=<dir> -DLISTING=<file> -P every_header_listed.cmake
file(GLOB_RECURSE headers RELATIVE ${INCLUDE} ${INCLUDE}/*.hpp)
file(READ ${LISTING} listing)
foreach(header IN LISTS headers)
  string(FIND "${listing}" "#include \"${header}\"" at)
  if(at EQUAL -1)
    list(APPEND missing ${header})
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "${LISTING} does not include: ${missing}")
endif()
