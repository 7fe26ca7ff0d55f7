// SPDX-License-Identifier: BSL-1.0
#include "clash.hpp"
#include "error_chain/find_in_chain.hpp"
#include "error_chain/wrap.hpp"

namespace identity_units {

error_chain::AnyError make_clash_in_first_unit() { return error_chain::wrap("%w", Clash{1}); }

// Must stay compiled in this unit: `Clash` names a type of its own here, so the same lookup
// written elsewhere asks for another type.
bool finds_clash_of_first_unit(const error_chain::AnyError& error) {
  return error_chain::first_in_chain<Clash>(error) != nullptr;
}

}  // namespace identity_units
