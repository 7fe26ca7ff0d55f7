// A program for gdb to stop in: errors and results of each kind, in scope
// at `stop_here`, for the pretty printers that the layer's headers carry.

#include <string>

#include "error_chain/any_error.hpp"
#include "error_chain/result.hpp"
#include "error_chain/wrap.hpp"

namespace {

struct Missing {
  std::string field;
  int line;
  [[nodiscard]] std::string Error() const { return "missing " + field; }
};

// Not inlined, so that gdb can stop in it and look at its caller's frame.
[[gnu::noinline]] void stop_here() { asm volatile(""); }  // NOLINT(hicpp-no-assembler)

}  // namespace

int main() {
  const error_chain::AnyError inner =
      error_chain::wrap("read %s: %w", "a.toml", Missing{"port", 3});
  const error_chain::AnyError error = error_chain::wrap("sync \"quoted\": %w", inner);
  const error_chain::AnyError none;
  const error_chain::Result<int> good = 5;
  const error_chain::Result<int> bad = error;
  const error_chain::Result<void> done;
  stop_here();
  return good.has_value() && done.has_value() && !bad.has_value() && !none ? 0 : 1;
}
