# SPDX-License-Identifier: BSL-1.0
# Runs the program under gdb and prints errors far larger than
# `print elements`: a chain of 200,000 wraps with no text of their own, a
# join of it with a record, a join of 200,000 records, and an error with
# more values attached than `print elements`, which count as no error. The
# printers must walk no more errors, and read no more causes of one error,
# than `print elements` allows, whether or not the errors have text to
# count, and show "..." where they stop; `set print elements unlimited` shows
# every error. A printer that walked them whole would take minutes: the
# timeout fails it.
# Run as: cmake -DGDB=<gdb> -DPROGRAM=<program> -P check_bounded_printers.cmake
execute_process(
  COMMAND ${GDB} -batch -nx -iex "set auto-load safe-path /" -ex "break stop_here" -ex run
    -ex up -ex "set width 0" -ex "print long_chain" -ex "print long_tree" -ex "print wide"
    -ex "set print elements 3" -ex "print long_tree" -ex "print wide" -ex "print attached"
    -ex "set print elements unlimited" -ex "print deep" ${PROGRAM}
  TIMEOUT 60
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "gdb failed (${result}):\n${output}\n${errors}")
endif()

# At the default 200: 200 errors, then "...".
string(REPEAT [["%w", ]] 198 wraps)
# The join's header, then each record's message, cut at 200 characters.
string(REPEAT [[missing w\n]] 18 records_message)
set(records "")
foreach(line RANGE 0 197)
  string(APPEND records "{field = \"w\", line = ${line}}, ")
endforeach()
# Unlimited: all 300 of the program's deep chain, 299 wraps over a record.
string(REPEAT "x" 299 deep_message)
string(REPEAT [["x%w", ]] 299 deep_wraps)
set(expected
  "$1 = depth more than 200, \"...\" = {\"%w\", ${wraps}\"%w\"...}"
  "$2 = tree of more than 200, \"2 errors:\\n...\" = {\"2 errors\", ${wraps}\"%w\"...}"
  "$3 = tree of more than 200, \"200000 errors:\\n${records_message}missi...\" = {\"200000 errors\", ${records}{field = \"w\", line = 198}...}"
  [[$4 = tree of more than 3, "2 e..." = {"2 e"..., "%w", "%w"...}]]
  [[$5 = tree of more than 3, "200..." = {"200000"..., {field = "w", line = 0}, {field = "w", line = 1}...}]]
  [[$6 = depth 1, "mis..." = {{field = "a", line = 8}}]]
  "$7 = depth 300, \"${deep_message}missing x\" = {${deep_wraps}{field = \"x\", line = 0}}")
include(${CMAKE_CURRENT_LIST_DIR}/expect_shown.cmake)
expect_shown("${output}" "${errors}" ${expected})
