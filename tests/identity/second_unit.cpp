// SPDX-License-Identifier: BSL-1.0
#include <vector>

#include "build_checks/shared_libraries/catalog.hpp"
#include "clash.hpp"
#include "error_chain/find_in_chain.hpp"
#include "error_chain/wrap.hpp"

namespace identity_units {

error_chain::AnyError make_clash_in_second_unit() { return error_chain::wrap("%w", Clash{1}); }

bool finds_clash_of_second_unit(const error_chain::AnyError& error) {
  return error_chain::first_in_chain<Clash>(error) != nullptr;
}

// The test reads these by index, so the order matters: `Plain`, `Box<int>`, `Declared`, then the
// type local to an inline function. Making them here and searching elsewhere is what takes each
// type's identity across translation units.
std::vector<error_chain::AnyError> make_shared_kinds_in_second_unit() {
  return {error_chain::wrap("%w", catalog::Plain{"plain"}),
          error_chain::wrap("%w", catalog::Box<int>{1}),
          error_chain::wrap("%w", catalog::Declared{"a.toml"}),
          error_chain::wrap("%w", make_inline_local())};
}

}  // namespace identity_units
