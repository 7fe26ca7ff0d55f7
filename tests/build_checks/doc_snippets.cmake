# SPDX-License-Identifier: BSL-1.0
cmake_minimum_required(VERSION 3.25)
# Compiles every C++ snippet of the project's Markdown files (README.md, and
# those under docs/ and bench/) exactly as it stands, under the project's
# warning flags, so that what a reader copies builds. A snippet is a unit of
# its own. The line before its fence may say more:
#   <!-- snippet: runs -->                    it is a whole program, built
#       header-only and run; what it prints must be the `text` block after it
#   <!-- snippet: needs {fmt} and spdlog -->  left out, saying so, when
#       WITHOUT_FMT is set
# Run as: cmake -DROOT=<source dir> -DCOMPILER=<c++> -DWORK=<dir>
#   [-DWITHOUT_FMT=ON] -P doc_snippets.cmake
set(flags -std=c++20 -Wall -Wextra -Wpedantic -Werror -I${ROOT}/include)
file(GLOB documents ${ROOT}/*.md ${ROOT}/docs/*.md ${ROOT}/bench/*.md)
set(failures "")
set(count 0)
foreach(document IN LISTS documents)
  file(RELATIVE_PATH name ${ROOT} ${document})
  file(READ ${document} text)
  while(TRUE)
    string(FIND "${text}" "\n```cpp\n" start)
    if(start EQUAL -1)
      break()
    endif()
    # The line before the fence.
    string(SUBSTRING "${text}" 0 ${start} before)
    string(FIND "${before}" "\n" line_start REVERSE)
    math(EXPR line_start "${line_start} + 1")
    string(SUBSTRING "${before}" ${line_start} -1 marker)
    math(EXPR start "${start} + 8")
    string(SUBSTRING "${text}" ${start} -1 text)
    string(FIND "${text}" "\n```" end)
    math(EXPR end "${end} + 1")
    string(SUBSTRING "${text}" 0 ${end} snippet)
    string(SUBSTRING "${text}" ${end} -1 text)
    math(EXPR count "${count} + 1")
    set(source ${WORK}/snippet_${count}.cpp)
    file(WRITE ${source} "${snippet}")
    if(marker STREQUAL "<!-- snippet: needs {fmt} and spdlog -->" AND WITHOUT_FMT)
      message(STATUS "not compiled, as {fmt} or spdlog was not found: snippet ${count}, in ${name}")
      continue()
    endif()
    if(NOT marker STREQUAL "<!-- snippet: runs -->")
      execute_process(COMMAND ${COMPILER} ${flags} -fsyntax-only ${source}
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
      if(NOT result EQUAL 0)
        string(APPEND failures "snippet ${count}, in ${name}, does not compile:\n${output}\n")
      endif()
      continue()
    endif()
    execute_process(COMMAND ${COMPILER} ${flags} -DERROR_CHAIN_HEADER_ONLY ${source}
        -o ${WORK}/snippet_${count}
      RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
      string(APPEND failures "snippet ${count}, in ${name}, does not build:\n${output}\n")
      continue()
    endif()
    execute_process(COMMAND ${WORK}/snippet_${count} RESULT_VARIABLE result
      OUTPUT_VARIABLE printed)
    # The next fence after the snippet's own end must open its output.
    string(SUBSTRING "${text}" 3 -1 after)
    string(FIND "${after}" "\n```" output_start)
    string(SUBSTRING "${after}" ${output_start} 9 fence)
    if(output_start EQUAL -1 OR NOT fence STREQUAL "\n```text\n")
      string(APPEND failures "snippet ${count}, in ${name}, is not followed by its output\n")
      continue()
    endif()
    math(EXPR output_start "${output_start} + 9")
    string(SUBSTRING "${after}" ${output_start} -1 shown)
    string(FIND "${shown}" "```" output_end)
    string(SUBSTRING "${shown}" 0 ${output_end} shown)
    if(NOT result EQUAL 0 OR NOT printed STREQUAL shown)
      string(APPEND failures "snippet ${count}, in ${name}, exits with ${result} and prints:\n\
${printed}\nwhere the text below it shows:\n${shown}\n")
    endif()
  endwhile()
endforeach()
if(count EQUAL 0)
  message(FATAL_ERROR "no C++ snippet found under ${ROOT}")
endif()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
message(STATUS "${count} snippets found")
