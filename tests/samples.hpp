// SPDX-License-Identifier: BSL-1.0
// Errors and values of the user's kind that the tests of several headers
// make, and the chain that the printers' tests write.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "error_chain/any_error.hpp"
#include "error_chain/wrap.hpp"

namespace testing_samples {

struct NotFound {
  std::string path;
  [[nodiscard]] std::string Error() const { return path + ": no such file"; }
};

struct Missing {
  std::string field;
  [[nodiscard]] std::string Error() const { return "missing " + field; }
};

// A wrap with context around a typed cause, so that a printer's render and
// message differ.
inline error_chain::AnyError sample() {
  return error_chain::wrap("loading %s: %w", "a.toml", Missing{"port"});
}

struct Failure {
  std::string what;
  [[nodiscard]] std::string Error() const { return "failure: " + what; }
};

// A value that a Result can only make in place.
struct Pinned {
  explicit Pinned(int value) : number(value) {}
  Pinned(const Pinned&) = delete;
  Pinned(Pinned&&) = delete;
  Pinned& operator=(const Pinned&) = delete;
  Pinned& operator=(Pinned&&) = delete;
  ~Pinned() = default;
  int number;
};

// An error that notes each time a search asks it whether it is the same as
// another, so that a test sees the order a search visits errors in.
struct Mark {
  int number;
  std::vector<int>* visits;
  [[nodiscard]] std::string Error() const { return "mark " + std::to_string(number); }
  [[nodiscard]] bool Is(const error_chain::AnyError& /*target*/) const {
    visits->push_back(number);
    return false;
  }
};

struct Other {
  std::string text = "other";
  [[nodiscard]] const std::string& Error() const { return text; }
};

// A check that fails with several errors at once, as one error.
struct Invalid {
  std::vector<error_chain::AnyError> problems;
  [[nodiscard]] std::string Error() const { return std::to_string(problems.size()) + " problems"; }
  [[nodiscard]] std::span<const error_chain::AnyError> causes() const { return problems; }
};

}  // namespace testing_samples
