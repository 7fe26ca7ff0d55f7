// Expects: an error type's `Is` must be callable as
// SPDX-License-Identifier: BSL-1.0

#include "case.hpp"

namespace {
struct WrongIs {
  [[nodiscard]] std::string Error() const { return "wrong is"; }
  [[nodiscard]] bool Is(const field_errors::CustomError& /*other*/) const { return true; }
};
}  // namespace

int main() { return error_chain::AnyError(WrongIs{}) ? 0 : 1; }
