// SPDX-License-Identifier: BSL-1.0
// Uses the layer for errors of its own, and fails (exit status 1) on any
// answer that is not what the layer promises.

#include <cerrno>
#include <error_chain/any_error.hpp>
#include <error_chain/exception.hpp>
#include <error_chain/find_in_chain.hpp>
#include <error_chain/ostream.hpp>
#include <error_chain/render.hpp>
#include <error_chain/result.hpp>
#include <error_chain/system_error.hpp>
#include <error_chain/version.hpp>
#include <error_chain/wrap.hpp>
#include <sstream>
#include <string>
#include <system_error>

#if __has_include(<console.hpp>) || __has_include(<field_errors.hpp>)
#error "the program's own headers must not reach a project that uses the layer"
#endif

namespace consumer {

struct NotFound {
  std::string name;
  [[nodiscard]] std::string Error() const { return error_chain::format("%s not found", name); }
};

// Its message already contains the reason's text, while `cause()` exposes the same error to chain
// searches, so a search for `NotFound` can get past this type.
struct FileError {
  std::string path;
  error_chain::AnyError reason;
  [[nodiscard]] std::string Error() const {
    return error_chain::format("%s: %s", path, reason.Error());
  }
  [[nodiscard]] const error_chain::AnyError& cause() const { return reason; }
};

error_chain::Result<int> parse(const std::string& text) {
  // Only empty text fails. Otherwise the value is the text's length, so "abc" gives 3.
  if (text.empty()) {
    return NotFound{"number"};
  }
  return static_cast<int>(text.size());
}

error_chain::Result<int> twice(const std::string& text) {
  // A failure leaves `twice` here, already wrapped: empty text gives "parsing : number not found",
  // with nothing between "parsing" and the colon.
  ERROR_CHAIN_TRY_ASSIGN(const int value, parse(text).wrap_error("parsing %s: %w", text));
  return value * 2;
}

error_chain::Result<void> check(const std::string& text) {
  // Only the error matters here; the doubled number is dropped.
  ERROR_CHAIN_TRY(twice(text));
  return {};
}

}  // namespace consumer

int main() {
  const error_chain::Result<void> checked = consumer::check("");
  const error_chain::Result<int> doubled = consumer::twice("abc");
  // The order of the tests matters: `error()` and `*doubled` are read only after `has_value()` has
  // shown which of the two is there.
  const bool results_right = !checked.has_value() &&
                             checked.error().Error() == "parsing : number not found" &&
                             error_chain::first_in_chain<consumer::NotFound>(checked.error()) &&
                             doubled.has_value() && *doubled == 6;
  if (!results_right) {
    return 1;
  }
  // Builds a chain of three: the wrap, then `FileError`, then `NotFound`. Each adds its text in
  // front, giving "sync (try 2): a.toml: a.toml not found".
  const error_chain::AnyError error = error_chain::wrap(
      "sync (try %d): %w", 2, consumer::FileError{"a.toml", consumer::NotFound{"a.toml"}});
  // Points into the chain that `error` holds, so it is good only while that chain lives.
  const consumer::FileError* file = error_chain::first_in_chain<consumer::FileError>(error);
  consumer::NotFound missing;
  // `find_in_chain` fills `missing`, so it has to run before `missing.name` is compared.
  const bool right = error.Error() == "sync (try 2): a.toml: a.toml not found" && file != nullptr &&
                     file->path == "a.toml" && error_chain::find_in_chain(error, missing) &&
                     missing.name == "a.toml" && !error_chain::render(error).empty() &&
                     error_chain::version_major == 2;
  if (!right) {
    return 1;
  }
  // Codes and streams, in any build; exceptions only where there are some.
  const error_chain::AnyError opened =
      error_chain::wrap("open %s: %w", "a.toml", error_chain::SystemError(ENOENT));
  std::ostringstream out;
  // A failed result's message and a good result's value go through the same stream, so the text
  // must end in "|6".
  out << opened << '|' << doubled;
  const bool adapters_right =
      error_chain::has_condition(opened, std::errc::no_such_file_or_directory) &&
      error_chain::first_error_code(opened) == std::errc::no_such_file_or_directory &&
      out.str() == opened.Error() + "|6";
#if RELATIVE_PLACES
  // The file name must directly follow " at ", so a place that still carries a directory fails the
  // test.
  if (error_chain::render(opened).find(" at main.cpp:") == std::string::npos) {
    return 1;
  }
#endif
#if __cpp_exceptions
  // An int has no `what()`, so this covers a thrown value outside `std::exception`.
  const error_chain::Result<int> thrown = error_chain::try_invoke([]() -> int { throw 1; });
  if (thrown.has_value()) {
    return 1;
  }
#endif
  return adapters_right ? 0 : 1;
}
