// Expects: has_std_string_Error_const
// SPDX-License-Identifier: BSL-1.0

#include "case.hpp"

namespace {
struct NoMessage {
  std::string text;
};
}  // namespace

int main() {
  const error_chain::AnyError error(NoMessage{"x"});
  return error ? 0 : 1;
}
