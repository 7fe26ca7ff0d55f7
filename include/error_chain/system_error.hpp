// SPDX-License-Identifier: BSL-1.0
// Codes that the operating system and the standard library report, as errors.
//
// `SystemError` holds one `std::error_code` and is an error like any other:
// `wrap` adds context around it and the searches find it by type. A chain can
// also be asked about codes, as code built on `std::error_code` asks:
// `has_condition` tells whether an error along it holds a code equivalent to a
// condition (`std::errc::no_such_file_or_directory` matches `ENOENT` at any
// depth), and `first_error_code` gives the outermost code, for an API that
// must return one.
//
//     if (::open(path, O_RDONLY) < 0) {
//       return error_chain::wrap("open %s: %w", path, error_chain::SystemError(errno));
//     }
#pragma once

#include <concepts>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>

#include "error_chain/any_error.hpp"
#include "error_chain/detail/node.hpp"
#include "error_chain/find_in_chain.hpp"
#include "error_chain/format.hpp"

namespace error_chain {

// An error that holds a `std::error_code`.
class SystemError {
 public:
  // Recognised by this name in every library and plugin.
  static constexpr std::string_view error_name = "error_chain.SystemError";

  // Holds `code`.
  explicit SystemError(std::error_code code) noexcept : code_(code) {}

  // Holds an `errno` value, in the generic category, which is where the
  // standard library puts them.
  explicit SystemError(int errno_value) noexcept : code_(errno_value, std::generic_category()) {}

  // Holds the code of an enumerator that has one, such as
  // `std::errc::timed_out` or `std::future_errc::broken_promise`.
  template <class Code>
  requires std::is_enum_v<Code> && requires(Code code) {
    { make_error_code(code) } -> std::same_as<std::error_code>;
  }
  explicit SystemError(Code code) noexcept : code_(make_error_code(code)) {}

  // The code it holds.
  [[nodiscard]] std::error_code code() const noexcept { return code_; }

  // The code's own message, as its category words it. A code from a category
  // other than the generic and the system one is preceded by the category's
  // name ("future: Broken promise"), as the message alone may not say where it
  // came from. A code of 0 means that no error was reported, and says so, in
  // place of a "Success" that would read as a contradiction in a log.
  [[nodiscard]] ERROR_CHAIN_DETAIL_CORE std::string Error() const;

  // The same as `target` when `target` is a `SystemError` with an equal code:
  // the same value in the same category.
  [[nodiscard]] ERROR_CHAIN_DETAIL_CORE bool Is(const AnyError& target) const noexcept;

  // Equal when their codes are.
  friend bool operator==(const SystemError&, const SystemError&) = default;

 private:
  std::error_code code_;
};

// Whether some error along the chain of `error` holds a code equivalent to
// `condition`, as `std::error_code == std::error_condition` decides. Throws
// `std::bad_alloc` as `first_in_chain` does.
[[nodiscard]] ERROR_CHAIN_DETAIL_CORE bool has_condition(const AnyError& error,
                                                         const std::error_condition& condition);

// The code of the first `SystemError` along the chain of `error`, or a default
// (zero, "no error") code when there is none. Throws `std::bad_alloc` as
// `first_in_chain` does.
[[nodiscard]] ERROR_CHAIN_DETAIL_CORE std::error_code first_error_code(const AnyError& error);

}  // namespace error_chain

#if ERROR_CHAIN_DETAIL_HEADER_ONLY
#include "error_chain/detail/core/system_error.hpp"
#endif
