# SPDX-License-Identifier: BSL-1.0
# Runs the program under gdb, prints each of its errors and results, and
# checks what gdb shows: only what the program's own section loads, as gdb
# reads no init file here.
# Run as: cmake -DGDB=<gdb> -DPROGRAM=<program> -P check_printers.cmake
execute_process(
  COMMAND ${GDB} -batch -nx -iex "set auto-load safe-path /" -ex "break stop_here" -ex run
    -ex up -ex "print error" -ex "print inner" -ex "print none" -ex "print good"
    -ex "print bad" -ex "print done" -ex "print owning" -ex "print with_nul"
    -ex "set print elements 20" -ex "print deep"
    -ex "set var ((error_chain::detail::Node*)cyclic.node_)->cause_ = cyclic.node_"
    -ex "print cyclic" -ex "print moved_from" -ex "set print elements 200" -ex "set width 0"
    -ex "print passed" -ex "print tree" -ex "print shared_passed" -ex "print far_passed" ${PROGRAM}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "gdb failed (${result}):\n${output}\n${errors}")
endif()
set(expected
  [[$1 = depth 3, "sync \"quoted\": read a.toml: missing port" = {"sync \"quoted\": %w", "read a.toml: %w", {field = "port", line = 3}}]]
  [[$2 = depth 2, "read a.toml: missing port" = {"read a.toml: %w", {field = "port", line = 3}}]]
  [[$3 = no error]]
  [[$4 = value = {value = 5}]]
  [[$5 = error = {error = depth 3, "sync \"quoted\": read a.toml: missing port" = {]]
  [[$6 = value]]
  [[$7 = depth 3, "owning: read a.toml: missing port" = {{reason = the next error of this chain}, "read a.toml: %w", {field = "port", line = 3}}]]
  [[$8 = depth 1, "missing a\0b"]]
  [[$9 = depth more than 20, "xxxxxxxxxxxxxxxxxxxx..." = {"x%w", "x%w", "x%w"]]
  [[$10 = depth 1, then a cycle, "loop ..." = {"loop %w"}]]
  [[$11 = value = {value = 8}]]
  [[$12 = error = {error = depth 1, "missing port" = {{field = "port", line = 4}, "passed up at ]]
  [[printed.cpp:34 in passes_it_up"}}]]
  [[$13 = tree of 5, "both: 2 errors:\nread a.toml: missing port\nmissing host" = {"both: %w", "2 errors", "read a.toml: %w", {field = "port", line = 3}, {field = "host", line = 5}}]]
  [[$14 = error = {error = depth 2, "read a.toml: missing port" = {"read a.toml: %w", "passed up at ]]
  [[printed.cpp:44 in passes_shared_up", {field = "port", line = 3}}}]]
  [[$15 = error = {error = depth 1, "missing port" = {{field = "port", line = 4}, "passed up at far.cpp:10 in up", "... 2 steps left out", "passed up at far.cpp:7 in up", "passed up at far.cpp:6 in up", "passed up at far.cpp:5 in up", "passed up at far.cpp:4 in up", "passed up at far.cpp:3 in up", "passed up at far.cpp:2 in up", "passed up at far.cpp:1 in up"}}]])
include(${CMAKE_CURRENT_LIST_DIR}/expect_shown.cmake)
expect_shown("${output}" "${errors}" ${expected})
