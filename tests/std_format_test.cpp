// SPDX-License-Identifier: BSL-1.0
// The std::format printers, built against a standard library that has
// <format> (libc++ 16 here): exits 0 when each presentation writes what the
// {fmt} printers write, and an unknown specifier is refused.

#include <cstdio>
#include <format>
#include <string>

#include "error_chain/render.hpp"
#include "error_chain/result.hpp"
#include "error_chain/std_format.hpp"
#include "error_chain/wrap.hpp"

namespace {

struct Missing {
  std::string field;
  [[nodiscard]] std::string Error() const { return "missing " + field; }
};

bool same(const std::string& got, const std::string& expected) {
  if (got != expected) {
    std::fprintf(stderr, "got \"%s\", expected \"%s\"\n", got.c_str(), expected.c_str());
  }
  return got == expected;
}

}  // namespace

int main() {
  const error_chain::AnyError error =
      error_chain::wrap("loading %s: %w", "a.toml", Missing{"port"});
  bool refused = false;
  try {
    static_cast<void>(std::vformat("{:x}", std::make_format_args(error)));
  } catch (const std::format_error&) {
    refused = true;
  }
  const bool right =
      same(std::format("[{}]", error), "[loading a.toml: missing port]") &&
      same(std::format("{:r}", error), error_chain::render(error)) &&
      same(std::format("{}", error_chain::AnyError()), "") &&
      same(std::format("{}", error_chain::Result<int>(7)), "7") &&
      same(std::format("{}", error_chain::Result<int>(error)), "loading a.toml: missing port") &&
      same(std::format("{:r}", error_chain::Result<int>(error)), error_chain::render(error)) &&
      same(std::format("{}", error_chain::Result<void>()), "success") && refused;
  return right ? 0 : 1;
}
