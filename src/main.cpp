// SPDX-License-Identifier: BSL-1.0
// Wraps a field error in two layers of errors, searches the chains by type and
// reports what each search found.

#include <string_view>

#include "console.hpp"
#include "error_chain/any_error.hpp"
#include "error_chain/find_in_chain.hpp"
#include "error_chain/wrap.hpp"
#include "field_errors.hpp"

namespace {

// Both lines are passed in ready-made, so callers must keep the found text first; swapping them
// would compile and report the opposite.
void report(bool found, std::string_view found_line, std::string_view missing_line) noexcept {
  console::write_line(found ? found_line : missing_line);
}

}  // namespace

int main() {
  using error_chain::find_in_chain;
  using field_errors::CustomError;
  using field_errors::CustomError2;

  CustomError test1{"Test1"};
  CustomError2 test2{"Test2"};
  // `%w` is replaced by the wrapped error's message, so this one reads "Test3 missing field:
  // Test1".
  error_chain::AnyError test3 = error_chain::wrap("Test3 %w", test1);
  // Wrapping again nests the text: "Test4: Test3 missing field: Test1".
  const error_chain::AnyError test4 = error_chain::wrap("Test4: %w", test3);

  if (find_in_chain(test3, test1)) {
    console::write_line("Test3 contains Test1");
    console::write_formatted("Test3 contains Test1 field: %s", test3.Error());
    console::end_line();
  } else {
    console::write_line("Test3 doesn't contain Test1");
  }
  // Matching goes by type, so no CustomError2 turns up in a chain built over a CustomError.
  report(find_in_chain(test3, test2), "Test3 contains Test2", "Test3 doesn't contain Test2");
  report(find_in_chain(test4, test1), "Test4 contains Test1", "Test4 doesn't contain Test1");
  report(find_in_chain(test4, test2), "Test4 contains Test2", "Test4 doesn't contain Test2");
  // An AnyError target names no concrete error type, so a match here doesn't depend on test3's own
  // message.
  report(find_in_chain(test4, test3), "Test4 contains Test3", "Test4 doesn't contain Test3");
}
