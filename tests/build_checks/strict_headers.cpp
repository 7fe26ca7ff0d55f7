// SPDX-License-Identifier: BSL-1.0
// Every header of the layer, with its templates put to use, for a compile
// under warnings stricter than the project's own: the headers must stay
// quiet under whatever a user's project turns on, as docs/using.md promises.
// Only fmt.hpp needs a library beyond GoogleTest: without {fmt}, the build
// leaves out ERROR_CHAIN_TEST_FMT, and that header alone.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <sstream>
#include <string>
#include <system_error>

#include "error_chain/any_error.hpp"
#include "error_chain/attach.hpp"
#include "error_chain/detail/abort.hpp"
#include "error_chain/detail/address_of.hpp"
#include "error_chain/detail/block_cache.hpp"
#include "error_chain/detail/config.hpp"
#include "error_chain/detail/core/blocks.hpp"
#include "error_chain/detail/core/defined_once.hpp"
#include "error_chain/detail/core/exception.hpp"
#include "error_chain/detail/core/format.hpp"
#include "error_chain/detail/core/join.hpp"
#include "error_chain/detail/core/messages.hpp"
#include "error_chain/detail/core/node.hpp"
#include "error_chain/detail/core/render.hpp"
#include "error_chain/detail/core/system_error.hpp"
#include "error_chain/detail/core/trace.hpp"
#include "error_chain/detail/core/trace_steps.hpp"
#include "error_chain/detail/core/tree_walk.hpp"
#include "error_chain/detail/core/wrap.hpp"
#include "error_chain/detail/gdb_printers.hpp"
#include "error_chain/detail/node.hpp"
#include "error_chain/detail/node_memory.hpp"
#include "error_chain/detail/presentation.hpp"
#include "error_chain/detail/reference_count.hpp"
#include "error_chain/detail/result_constraints.hpp"
#include "error_chain/detail/result_storage.hpp"
#include "error_chain/detail/trace_steps.hpp"
#include "error_chain/detail/tree_walk.hpp"
#include "error_chain/detail/type_identity.hpp"
#include "error_chain/detail/wrap_text.hpp"
#include "error_chain/error.hpp"
#include "error_chain/error_exception.hpp"
#include "error_chain/exception.hpp"
#include "error_chain/find_in_chain.hpp"
#if ERROR_CHAIN_TEST_FMT
#include "error_chain/fmt.hpp"
#endif
#include "error_chain/format.hpp"
#include "error_chain/gtest.hpp"
#include "error_chain/join.hpp"
#include "error_chain/ostream.hpp"
#include "error_chain/render.hpp"
#include "error_chain/result.hpp"
#include "error_chain/source_location.hpp"
#include "error_chain/std_format.hpp"
#include "error_chain/system_error.hpp"
#include "error_chain/trace.hpp"
#include "error_chain/try.hpp"
#include "error_chain/version.hpp"
#include "error_chain/wrap.hpp"

namespace {

// Nothing here derives from a library class: an `Error()` that returns the text is enough for
// `parse` to return this as a failure.
struct Missing {
  std::string field;
  [[nodiscard]] std::string Error() const { return error_chain::format("missing %s", field); }
};

// Returns a plain record or a plain `int`, so both implicit conversions into a `Result` are
// compiled: -1 gives "missing value" as an error, 5 gives 5.
error_chain::Result<int> parse(int value) {
  if (value < 0) {
    return Missing{"value"};
  }
  return value;
}

error_chain::Result<long> twice(int value) {
  // On failure this line returns from `twice` with the wrapped error; on success it declares
  // `parsed` and goes on. For -1 the text is "at -1 (-1): missing value", since `%x` writes a
  // negative number as a sign and its magnitude.
  ERROR_CHAIN_TRY_ASSIGN(const int parsed, parse(value).wrap_error("at %d (%x): %w", value, value));
  // `2L` makes the product a `long` already, so no `int` is widened on the way into the result.
  return 2L * parsed;
}

}  // namespace

// The program also runs: `argc` stands in for a value unknown to the compiler, and is 1 when no
// arguments are given.
int main(int argc, char** /*argv*/) {
  const error_chain::AnyError error = error_chain::wrap(
      "open %s: %w", "a.toml", error_chain::SystemError(std::errc::no_such_file_or_directory));
  // Not const, because the search below takes it as the slot to write a match into. The chain
  // holds no `Missing`, so it stays empty.
  Missing missing;
  std::ostringstream out;
  // Attaches an `int`; the lookup below must name exactly that type, as its answer is dereferenced
  // without a test.
  const error_chain::AnyError attached = error_chain::attach(error, argc);
  out << error << twice(argc) << error_chain::render(attached)
      << *error_chain::attachment<int>(attached);
#if ERROR_CHAIN_TEST_FMT
  out << fmt::format("{:r}", error);
#endif
  // Only that these calls compile and can be streamed matters here; their answers are not checked,
  // and `value_or` shows that `try_invoke` turns a plain `int` into a result.
  out << error_chain::find_in_chain(error, missing)
      << error_chain::has_condition(error, std::errc::io_error)
      << error_chain::first_error_code(error).value()
      << error_chain::try_invoke([argc] { return argc; }).value_or(0);
  // `testing::Matches` turns a matcher into a predicate, so the matchers are put to use without a
  // running test. With `argc` 1, `twice` gives 2, which is greater than 0.
  const bool matched =
      testing::Matches(error_chain::HasMessage(testing::HasSubstr("open")))(error) &&
      testing::Matches(error_chain::HasValue(testing::Gt(0)))(twice(argc));
  // Reading `matched` and `out` here gives everything above a use, and a failed match shows as
  // exit status 1.
  return matched && !out.str().empty() ? 0 : 1;
}
