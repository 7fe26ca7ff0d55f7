// SPDX-License-Identifier: BSL-1.0
// The coroutine propagation macros in a build without exceptions or RTTI, as
// the rest of the layer works there: built header-only and run by a test.

#include <string>

#include "error_chain/result.hpp"
#include "lazy_task.hpp"

namespace {

struct Failure {
  [[nodiscard]] std::string Error() const { return "failure"; }
};

error_chain::Result<int> number(bool works) {
  if (!works) {
    return Failure{};
  }
  return 1;
}

lazy::Task<error_chain::Result<int>> plus_one(bool works) {
  ERROR_CHAIN_CO_TRY_ASSIGN(const int value, number(works));
  ERROR_CHAIN_CO_TRY(number(works));
  co_return value + 1;
}

}  // namespace

int main() {
  const error_chain::Result<int> passed = plus_one(true).run();
  const error_chain::Result<int> failed = plus_one(false).run();
  return passed.value_or(0) == 2 && !failed.has_value() && failed.error().Error() == "failure" ? 0
                                                                                               : 1;
}
