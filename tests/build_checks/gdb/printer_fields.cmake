# SPDX-License-Identifier: BSL-1.0
# The gdb printers read the layer's private members by name, which no
# compiler checks. The table below names each member they read and where it
# is declared (each declaration ends at the `;` or line end that follows
# it): this fails when a declaration is renamed or moved, when the
# printers read a member the table lacks, or when the namespaces they name
# are gone. Run as: cmake -DINCLUDE=<dir> -P printer_fields.cmake
cmake_minimum_required(VERSION 3.25)
set(fields
  "cause_|detail/node.hpp|const Node* cause_"
  "before_cause_|detail/node.hpp|std::string_view before_cause_"
  "after_cause_|detail/node.hpp|std::string_view after_cause_"
  "holds_value_|detail/node.hpp|bool holds_value_"
  "further_causes_|detail/node.hpp|const FurtherCause* further_causes_ = nullptr"
  "cause|detail/node.hpp|const Node* cause"
  "text_before|detail/node.hpp|std::string_view text_before"
  "trace_|detail/node.hpp|mutable TraceSteps trace_"
  "latest_|detail/trace_steps.hpp|const TraceEntry* latest_ = nullptr"
  "file|detail/trace_steps.hpp|const char* file"
  "function|detail/trace_steps.hpp|const char* function"
  "line|detail/trace_steps.hpp|std::uint_least32_t line"
  "earlier|detail/trace_steps.hpp|const TraceEntry* earlier"
  "left_out_before|detail/trace_steps.hpp|std::uint16_t left_out_before"
  "message_is_whole_|detail/node.hpp|bool message_is_whole_"
  "only_passes_up_|detail/node.hpp|bool only_passes_up_ : 1 = false"
  "joins_|detail/node.hpp|bool joins_ : 1 = false"
  "node_|any_error.hpp|const detail::Node* node_ = nullptr"
  "value_|any_error.hpp|Value value_"
  "value_|detail/result_storage.hpp|T value_"
  "error_|detail/result_storage.hpp|AnyError error_"
  "has_value_|detail/result_storage.hpp|bool has_value_ = false"
  "v2::Result|detail/config.hpp|#define ERROR_CHAIN_DETAIL_RESULT_NAMESPACE v2\n"
  "v2_checked::Result|detail/config.hpp|#define ERROR_CHAIN_DETAIL_RESULT_NAMESPACE v2_checked\n")
file(READ ${INCLUDE}/error_chain/detail/gdb_printers.hpp printers)
set(known "")
foreach(field IN LISTS fields)
  string(REPLACE "|" ";" parts "${field}")
  list(GET parts 0 name)
  list(GET parts 1 header)
  list(GET parts 2 declaration)
  list(APPEND known ${name})
  file(READ ${INCLUDE}/error_chain/${header} text)
  if(declaration MATCHES "\n$")
    set(wanted "${declaration}")
  else()
    set(wanted "${declaration};")
  endif()
  string(FIND "${text}" "${wanted}" at)
  if(at EQUAL -1)
    list(APPEND missing "${header} no longer declares `${wanted}`")
  endif()
  string(FIND "${printers}" "${name}'" read)
  if(read EQUAL -1)
    list(APPEND missing "the printers no longer read ${name}: update the table")
  endif()
endforeach()
string(REGEX MATCHALL "\\['[A-Za-z_][A-Za-z_0-9]*'\\]" reads "${printers}")
foreach(read IN LISTS reads)
  string(REGEX REPLACE "\\['(.*)'\\]" "\\1" member "${read}")
  if(NOT member IN_LIST known)
    list(APPEND missing "the printers read ${member}, which the table lacks")
  endif()
endforeach()
if(missing)
  string(REPLACE ";" "\n  " missing "${missing}")
  message(FATAL_ERROR "the gdb printers and the headers disagree:\n  ${missing}")
endif()
