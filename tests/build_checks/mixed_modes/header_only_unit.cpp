// SPDX-License-Identifier: BSL-1.0
// A unit built header-only in a program whose other unit links the compiled
// core (core_unit.cpp), as a library built one way is linked into a program
// built the other: both make, pass up, search, render and drop each other's
// errors, and share the thread's kept block and count of unrecorded steps.
#ifndef ERROR_CHAIN_HEADER_ONLY
#define ERROR_CHAIN_HEADER_ONLY
#endif

#include <string>

#include "error_chain/render.hpp"
#include "error_chain/result.hpp"
#include "error_chain/trace.hpp"
#include "mixed_program.hpp"

namespace {

error_chain::Result<int> read_field(const std::string& field) { return Missing{field}; }

}  // namespace

namespace header_only_unit {

error_chain::Result<int> read_port() {
  ERROR_CHAIN_TRY_ASSIGN(const int port, read_field("port"));
  return port;
}

std::string render_of(const error_chain::AnyError& error) { return error_chain::render(error); }

std::string message_of(const error_chain::AnyError& error) { return error.Error(); }

bool holds_missing(const error_chain::AnyError& error) {
  return error_chain::first_in_chain<Missing>(error) != nullptr;
}

std::size_t unrecorded_steps() { return error_chain::unrecorded_trace_steps(); }

}  // namespace header_only_unit
