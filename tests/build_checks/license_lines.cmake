# SPDX-License-Identifier: BSL-1.0
cmake_minimum_required(VERSION 3.25)
# Checks that every source file of the project (code, build and CI scripts)
# names its license in an SPDX line near its top. Run as:
# cmake -DROOT=<source dir> -P license_lines.cmake
# Only the project's own folders: the build trees under build/ hold copies
# and generated files by the thousand.
set(patterns *.hpp *.cpp *.py CMakeLists.txt *.cmake *.cmake.in *.pc.in meson.build *.mk *.sed)
set(sources "")
foreach(folder IN ITEMS include src tests bench cmake docs)
  foreach(pattern IN LISTS patterns)
    file(GLOB_RECURSE found RELATIVE ${ROOT} ${ROOT}/${folder}/${pattern})
    list(APPEND sources ${found})
  endforeach()
endforeach()
list(APPEND sources .ci/run .ci/install-deps CMakeLists.txt)
set(missing "")
foreach(source IN LISTS sources)
  # Within its first three lines: a compile-failure case opens with what the
  # compiler must answer, on one line or two.
  file(STRINGS ${ROOT}/${source} head LIMIT_COUNT 3)
  if(NOT head MATCHES "SPDX-License-Identifier: BSL-1.0")
    list(APPEND missing ${source})
  endif()
endforeach()
list(LENGTH sources checked)
if(missing)
  string(REPLACE ";" "\n  " missing "${missing}")
  message(FATAL_ERROR "no SPDX line in:\n  ${missing}")
endif()
message(STATUS "${checked} files name their license")
