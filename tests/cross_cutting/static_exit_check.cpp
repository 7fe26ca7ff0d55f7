// SPDX-License-Identifier: BSL-1.0
// The main thread's only error is made in main and dropped while static
// objects are destroyed, after the thread's own objects are gone: its block
// must still go back to the heap. Run under valgrind by the memcheck stage.

#include <string>

#include "error_chain/any_error.hpp"
#include "error_chain/wrap.hpp"

namespace {

struct Failure {
  std::string text = "failure";
  [[nodiscard]] std::string Error() const { return text; }
};

// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
error_chain::AnyError held_until_exit;

}  // namespace

int main() {
  held_until_exit = error_chain::wrap("held: %w", Failure{});
  return held_until_exit ? 0 : 1;
}
