# SPDX-License-Identifier: BSL-1.0
# Runs the program (RUN: the emulator, if any, then the program) and checks
# that it writes exactly the report in EXPECTED, byte for byte, writes
# nothing to standard error and exits with 0. The output goes through a file:
# what a variable captures has its line ends normalised.
get_filename_component(out_file ${CMAKE_CURRENT_BINARY_DIR}/program_report.out ABSOLUTE)
execute_process(COMMAND ${RUN} OUTPUT_FILE ${out_file} ERROR_VARIABLE err RESULT_VARIABLE status)
file(READ ${out_file} out HEX)
file(READ ${EXPECTED} expected HEX)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "the program exited with ${status}")
endif()
if(NOT out STREQUAL expected)
  file(READ ${out_file} text)
  message(FATAL_ERROR "the program wrote:\n${text}\nas bytes ${out}\nnot ${expected}")
endif()
if(NOT err STREQUAL "")
  message(FATAL_ERROR "the program wrote to standard error:\n${err}")
endif()
