// SPDX-License-Identifier: BSL-1.0
// A program built with AddressSanitizer and linked with a compiled core that
// was built without it, which reads an error's value after dropping the last
// handle to it: the sanitizer must report the read, as it can only when the
// error's block went back to the heap rather than to the thread's keeping.

#include <cstdio>
#include <string>

#include "error_chain/any_error.hpp"
#include "error_chain/find_in_chain.hpp"

namespace {

struct Reading {
  int value;
  [[nodiscard]] std::string Error() const { return "reading"; }
};

}  // namespace

int main() {
  const Reading* kept = nullptr;
  {
    const error_chain::AnyError error = Reading{42};
    kept = error_chain::first_in_chain<Reading>(error);
  }
  // The sanitizer stops the program here; reaching the line below fails.
  std::printf("read %d after the error was dropped: not caught\n", kept->value);
  return 0;
}
