# SPDX-License-Identifier: BSL-1.0
# The `run` preset on a machine with nothing but a compiler, CMake and Ninja:
# configured where GoogleTest, Google Benchmark and Doxygen cannot be found,
# its `run` target builds the program and prints the report.
# Run as: cmake -DSOURCE=<dir> -DWORK=<dir> -DEXPECTED=<file> -P run_preset.cmake
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK} --preset run
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
    -DCMAKE_DISABLE_FIND_PACKAGE_Doxygen=ON
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the run preset does not configure without test tools:\n${output}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK} --target run
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the run preset's build failed:\n${output}")
endif()
file(READ ${EXPECTED} expected)
string(FIND "${output}" "${expected}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the run target did not print the report:\n${output}")
endif()
