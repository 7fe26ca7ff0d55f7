// Compiled once per case by the tests: each MALFORMED case holds a format that
// must not build, and case 0 holds well-formed ones that must, which shows that
// the failures come from the formats alone.

#include <string>

#include "errors/any_error.hpp"
#include "errors/wrap.hpp"
#include "field_errors.hpp"
#include "text/format.hpp"

int main() {
  const field_errors::CustomError record{"Test1"};
  static_cast<void>(record);
#if MALFORMED == 0
  const errors::AnyError wrapped = errors::wrap("Test3 %w (100%%)", record);
  return text::format("%s", wrapped.Error()).empty() ? 1 : 0;
#elif MALFORMED == 1
  return errors::wrap("Test3", record) ? 0 : 1;
#elif MALFORMED == 2
  return errors::wrap("%w and %w", record) ? 0 : 1;
#elif MALFORMED == 3
  return errors::wrap("Test3 %s", record) ? 0 : 1;
#elif MALFORMED == 4
  return text::format("50% of %s", "it").empty() ? 1 : 0;
#elif MALFORMED == 5
  return text::format("%s %", "it").empty() ? 1 : 0;
#elif MALFORMED == 6
  return text::format("field: %w", "it").empty() ? 1 : 0;
#elif MALFORMED == 7
  char runtime_format[] = "field: %s";
  return text::format(runtime_format, "it").empty() ? 1 : 0;
#endif
}
