// SPDX-License-Identifier: BSL-1.0
// Each translation unit that includes this declares its own `Clash`, a type of
// the same name and shape in an unnamed namespace, and the functions below to
// make one and to look for its own.
#pragma once

#include <string>
#include <vector>

#include "error_chain/any_error.hpp"

// An unnamed namespace in a header is the point here: each unit that includes
// it gets a type of its own.
namespace {  // NOLINT(cert-dcl59-cpp,google-build-namespaces)

struct Clash {
  int value = 0;
  [[nodiscard]] std::string Error() const { return "clash " + std::to_string(value); }
};

}  // namespace

namespace identity_units {

// A class local to an inline function is one type in every unit.
inline auto make_inline_local() {
  struct Local {
    int value = 0;
    [[nodiscard]] std::string Error() const { return "inline local " + std::to_string(value); }
  };
  return Local{};
}
using InlineLocal = decltype(make_inline_local());

// An error of this unit's `Clash`, wrapped once.
error_chain::AnyError make_clash_in_first_unit();
error_chain::AnyError make_clash_in_second_unit();

// Whether the chain holds this unit's `Clash`.
bool finds_clash_of_first_unit(const error_chain::AnyError& error);
bool finds_clash_of_second_unit(const error_chain::AnyError& error);

// Errors made in the second unit, of a `catalog::Plain`, a
// `catalog::Box<int>`, a `catalog::Declared` and an `InlineLocal`.
std::vector<error_chain::AnyError> make_shared_kinds_in_second_unit();

}  // namespace identity_units
