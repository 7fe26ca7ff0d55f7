// SPDX-License-Identifier: BSL-1.0
// The compiled core: the adapter to error codes (system_error.hpp).
#pragma once

#include <string>
#include <system_error>

#include "error_chain/any_error.hpp"
#include "error_chain/detail/core/defined_once.hpp"
#include "error_chain/detail/node.hpp"
#include "error_chain/find_in_chain.hpp"
#include "error_chain/format.hpp"
#include "error_chain/system_error.hpp"

// Defined once in the library, or inline where the headers include them
// (defined_once.hpp).
// NOLINTBEGIN(misc-definitions-in-headers)
namespace error_chain {

std::string SystemError::Error() const {
  if (!code_) {
    return error_chain::format("no error was reported (%s code 0)", code_.category().name());
  }
  const std::error_category& category = code_.category();
  if (category == std::generic_category() || category == std::system_category()) {
    return code_.message();
  }
  // Qualified: with a std::string operand, an unqualified call would also find
  // std::format, which takes this format for one without fields.
  return error_chain::format("%s: %s", category.name(), code_.message());
}

bool SystemError::Is(const AnyError& target) const noexcept {
  const detail::Node* node = detail::seen_through(detail::NodeAccess::node(target));
  return node != nullptr && node->has_type<SystemError>() &&
         detail::value_in<SystemError>(*node).code_ == code_;
}

bool has_condition(const AnyError& error, const std::error_condition& condition) {
  return first_in_chain_if<SystemError>(error, [&condition](const SystemError& system) {
           return system.code() == condition;
         }) != nullptr;
}

std::error_code first_error_code(const AnyError& error) {
  const auto* found = first_in_chain<SystemError>(error);
  return found == nullptr ? std::error_code() : found->code();
}

}  // namespace error_chain
// NOLINTEND(misc-definitions-in-headers)
