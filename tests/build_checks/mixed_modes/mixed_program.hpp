// SPDX-License-Identifier: BSL-1.0
// What header_only_unit.cpp and core_unit.cpp share.
#pragma once

#include <cstddef>
#include <string>

#include "error_chain/any_error.hpp"
#include "error_chain/find_in_chain.hpp"
#include "error_chain/result.hpp"

// Declared outside any unnamed namespace, so both units mean one type and each can find the
// other's errors by it.
struct Missing {
  std::string field;
  [[nodiscard]] std::string Error() const { return "missing " + field; }
};

// Built header-only.
namespace header_only_unit {
// Fails with `Missing{"port"}` after passing it up once, so the error arrives with a step in its
// trace.
error_chain::Result<int> read_port();
std::string render_of(const error_chain::AnyError& error);
std::string message_of(const error_chain::AnyError& error);
bool holds_missing(const error_chain::AnyError& error);
std::size_t unrecorded_steps();
}  // namespace header_only_unit
