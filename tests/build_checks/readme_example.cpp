// SPDX-License-Identifier: BSL-1.0
// The example of docs/using.md's "Your own errors", with each of its claims
// checked: the program fails (exit status 1) when one does not hold.

#include <error_chain/find_in_chain.hpp>
#include <error_chain/render.hpp>
#include <error_chain/result.hpp>
#include <string>
#include <string_view>

namespace sync_tool {

// A file that is not there. It ends a chain.
struct NotFound {
  std::string path;

  [[nodiscard]] std::string Error() const { return error_chain::format("%s: no such file", path); }
  // The same as any error with the same message.
  [[nodiscard]] bool Is(const error_chain::AnyError& other) const {
    return other.Error() == Error();
  }
};

// What was being done to which file, and why it failed. It continues the
// chain through `cause()`, and its name makes it known in every library.
struct FileError {
  static constexpr std::string_view error_name = "sync_tool.FileError";
  std::string operation;
  std::string path;
  error_chain::AnyError reason;

  [[nodiscard]] std::string Error() const {
    return error_chain::format("%s %s: %s", operation, path, reason.Error());
  }
  [[nodiscard]] const error_chain::AnyError& cause() const { return reason; }
};

// The settings' text, or why they could not be read.
error_chain::Result<std::string> read_settings(const std::string& path) {
  if (path != "present.toml") {
    return FileError{"open", path, NotFound{path}};
  }
  return std::string("[sync]");
}

// How many bytes of settings a sync read, or why it failed.
error_chain::Result<int> sync(const std::string& path, int attempts) {
  ERROR_CHAIN_TRY_ASSIGN(
      const std::string settings,
      read_settings(path).wrap_error("sync failed after %d attempts: %w", attempts));
  return static_cast<int>(settings.size());
}

}  // namespace sync_tool

int main() {
  bool right = true;
  auto check = [&right](bool holds) { right = right && holds; };

  check(sync_tool::sync("present.toml", 1).value_or(0) == 6);
  const error_chain::Result<int> synced = sync_tool::sync("settings.toml", 3);
  check(!synced.has_value());
  const error_chain::AnyError& error = synced.error();
  check(error.Error() ==
        "sync failed after 3 attempts: open settings.toml: settings.toml: no such file");

  // A typed error in the middle of the chain, in place:
  const auto* file = error_chain::first_in_chain<sync_tool::FileError>(error);
  check(file != nullptr && file->operation == "open");

  // A copy of the first `NotFound` along the chain:
  sync_tool::NotFound missing;
  check(error_chain::find_in_chain(error, missing) && missing.path == "settings.toml");

  // Whether the chain holds an error that says it is the same as this one:
  check(error_chain::is_in_chain(error, sync_tool::NotFound{"settings.toml"}));
  check(!error_chain::is_in_chain(error, sync_tool::NotFound{"other.toml"}));

  // For logs: one error a line, outermost first, with where each was made.
  const std::string log = error_chain::render(error);
  check(log.starts_with("sync failed after 3 attempts: %w at ") &&
        log.find("\nopen settings.toml: %w at ") != std::string::npos &&
        log.find("\nsettings.toml: no such file at ") != std::string::npos);
  return right ? 0 : 1;
}
