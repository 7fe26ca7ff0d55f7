# SPDX-License-Identifier: BSL-1.0
# Where Doxygen cannot be found, the `docs` target fails and says what it
# needs, as docs/building.md promises.
# Run as: cmake -DSOURCE=<dir> -DWORK=<dir> -P docs_without_doxygen.cmake
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK} --preset run
    -DCMAKE_DISABLE_FIND_PACKAGE_Doxygen=ON
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "configuring without Doxygen failed:\n${output}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK} --target docs
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result EQUAL 0)
  message(FATAL_ERROR "the docs target succeeded without Doxygen:\n${output}")
endif()
set(sentence "The API reference needs Doxygen, which was not found: install it \
(apt-get install doxygen) and configure again.")
string(FIND "${output}" "${sentence}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the docs target did not say that Doxygen is missing:\n${output}")
endif()
