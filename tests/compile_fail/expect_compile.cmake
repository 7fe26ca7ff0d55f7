# SPDX-License-Identifier: BSL-1.0
# Runs a compiler or a linker and checks the outcome: with an empty REASON
# it must succeed; otherwise it must fail, and its diagnostics must match
# REASON (each of its regular expressions, when `@@` joins several), so that
# a failure for some other cause does not pass. With MAX_LINES, the
# diagnostics must also stop within that many lines. Run as:
# cmake -DCOMMAND=<compiler;arguments> -DREASON=<regex> -P
execute_process(COMMAND ${COMMAND} RESULT_VARIABLE result OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
if(REASON STREQUAL "")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "a well-formed case failed to compile:\n${output}")
  endif()
elseif(result EQUAL 0)
  message(FATAL_ERROR "compiled, but must fail with: ${REASON}")
else()
  # Several reasons, each of which the diagnostics must match, are joined by
  # `@@`.
  string(REPLACE "@@" ";" reasons "${REASON}")
  foreach(reason IN LISTS reasons)
    if(NOT output MATCHES "${reason}")
      message(FATAL_ERROR "failed, but not with: ${reason}\n${output}")
    endif()
  endforeach()
endif()
if(MAX_LINES)
  string(REGEX MATCHALL "\n" line_ends "${output}")
  list(LENGTH line_ends lines)
  if(lines GREATER MAX_LINES)
    message(FATAL_ERROR "${lines} lines of diagnostics, more than ${MAX_LINES}:\n${output}")
  endif()
endif()
