// The example of the README's "Using the error layer for your own errors",
// with each of its claims checked: the program fails (exit status 1) when one
// does not hold.

#include <error_chain/any_error.hpp>
#include <error_chain/find_in_chain.hpp>
#include <error_chain/render.hpp>
#include <error_chain/wrap.hpp>
#include <string>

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
// chain through `cause()`.
struct FileError {
  std::string operation;
  std::string path;
  error_chain::AnyError reason;

  [[nodiscard]] std::string Error() const {
    return error_chain::format("%s %s: %s", operation, path, reason.Error());
  }
  [[nodiscard]] const error_chain::AnyError& cause() const { return reason; }
};

error_chain::AnyError read_settings(const std::string& path) {
  return FileError{"open", path, NotFound{path}};
}

error_chain::AnyError sync(const std::string& path, int attempts) {
  return error_chain::wrap("sync failed after %d attempts: %w", attempts, read_settings(path));
}

}  // namespace sync_tool

int main() {
  bool right = true;
  auto check = [&right](bool holds) { right = right && holds; };

  const error_chain::AnyError error = sync_tool::sync("settings.toml", 3);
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
