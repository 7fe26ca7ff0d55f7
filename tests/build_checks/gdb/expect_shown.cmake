# SPDX-License-Identifier: BSL-1.0
# Fails unless gdb's `output` holds every line of `expected`, naming the
# first it lacks and showing what gdb printed (with `errors`).
function(expect_shown output errors)
  foreach(line IN LISTS ARGN)
    string(FIND "${output}" "${line}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "gdb did not show:\n${line}\nIt showed:\n${output}\n${errors}")
    endif()
  endforeach()
endfunction()
