// Expects: an error type's `cause` must be
// SPDX-License-Identifier: BSL-1.0

#include "case.hpp"

namespace {
struct MutableCause {
  error_chain::AnyError reason;
  [[nodiscard]] std::string Error() const { return "mutable cause"; }
  const error_chain::AnyError& cause() { return reason; }
};
}  // namespace

int main() { return error_chain::wrap("%w", MutableCause{}) ? 0 : 1; }
