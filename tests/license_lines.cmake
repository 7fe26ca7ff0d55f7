# SPDX-License-Identifier: BSL-1.0
# Checks that every source file of the project (code, build and CI scripts)
# names its license in an SPDX line near its top. Run as:
# cmake -DROOT=<source dir> -P license_lines.cmake
file(GLOB_RECURSE sources RELATIVE ${ROOT}
  ${ROOT}/include/*.hpp ${ROOT}/src/*.cpp ${ROOT}/src/*.hpp ${ROOT}/tests/*.cpp
  ${ROOT}/tests/*.hpp ${ROOT}/bench/*.cpp ${ROOT}/bench/*.hpp ${ROOT}/bench/*.py
  ${ROOT}/*CMakeLists.txt ${ROOT}/*.cmake ${ROOT}/*.cmake.in ${ROOT}/*.pc.in
  ${ROOT}/*meson.build ${ROOT}/*.mk ${ROOT}/*.sed)
list(FILTER sources EXCLUDE REGEX "^build/")
list(APPEND sources .ci/run)
set(missing "")
foreach(source IN LISTS sources)
  file(STRINGS ${ROOT}/${source} head LIMIT_COUNT 2)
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
