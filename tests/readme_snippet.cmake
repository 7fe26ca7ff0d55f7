# SPDX-License-Identifier: BSL-1.0
# Compiles the C++ example of README.md exactly as it stands there, under the
# project's warning flags, so that what a reader copies builds.
# Run as: cmake -DREADME=<path> -DCOMPILER=<c++> -DINCLUDE=<dir> -DWORK=<dir> -P
file(READ ${README} readme)
string(FIND "${readme}" "## Using the error layer for your own errors" section)
string(SUBSTRING "${readme}" ${section} -1 rest)
string(FIND "${rest}" "```cpp\n" start)
string(SUBSTRING "${rest}" ${start} -1 rest)
string(LENGTH "```cpp\n" fence)
string(SUBSTRING "${rest}" ${fence} -1 rest)
string(FIND "${rest}" "```" end)
string(SUBSTRING "${rest}" 0 ${end} snippet)
file(WRITE ${WORK}/readme_snippet.cpp "${snippet}")
execute_process(COMMAND ${COMPILER} -std=c++20 -fsyntax-only -Wall -Wextra -Wpedantic -Werror
    -I${INCLUDE} ${WORK}/readme_snippet.cpp
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the README's example does not compile:\n${output}")
endif()
