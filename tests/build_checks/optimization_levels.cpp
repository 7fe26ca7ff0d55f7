// SPDX-License-Identifier: BSL-1.0
// The layer's templates in use as a user's loop puts them, compiled by the
// tests at every optimization level with -Wall -Wextra -Werror: g++ reports
// some warnings only at some levels, on code that inlining shapes.

#include <string>

#include "error_chain/any_error.hpp"
#include "error_chain/find_in_chain.hpp"
#include "error_chain/render.hpp"
#include "error_chain/result.hpp"
#include "error_chain/wrap.hpp"

namespace {

struct Failure {
  std::string text = "failure";
  [[nodiscard]] std::string Error() const { return text; }
};

error_chain::Result<int> attempt(int round) {
  if (round % 2 == 0) {
    return Failure{};
  }
  return round;
}

error_chain::Result<int> retried(int rounds) {
  int sum = 0;
  for (int round = 0; round < rounds; ++round) {
    ERROR_CHAIN_TRY_ASSIGN(const int value, attempt(round).wrap_error("round %d: %w", round));
    sum += value;
  }
  return sum;
}

}  // namespace

int main(int argc, char** /*argv*/) {
  error_chain::AnyError last;
  for (int round = 0; round < argc; ++round) {
    last = error_chain::wrap("round %d: %w", round, Failure{});
  }
  std::string log = error_chain::render(last);
  last.append_message(log);
  const error_chain::Result<int> sum = retried(argc);
  const bool found = error_chain::first_in_chain<Failure>(last) != nullptr;
  return found && !sum.has_value() && !log.empty() ? 0 : 1;
}
