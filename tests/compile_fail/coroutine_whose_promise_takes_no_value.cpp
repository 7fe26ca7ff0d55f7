// Expects: no member named [^ ]*return_value
// Expects: the coroutine's promise must take a Result
// SPDX-License-Identifier: BSL-1.0

#include <coroutine>
#include <exception>

#include "case.hpp"

namespace {
struct Detached {
  struct promise_type {
    Detached get_return_object() noexcept { return {}; }
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_never final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { std::terminate(); }
  };
};

Detached pass_up(error_chain::Result<int> failed) { ERROR_CHAIN_CO_TRY(failed); }
}  // namespace

int main() {
  const field_errors::CustomError record{"Test1"};
  pass_up(record);
  return 0;
}
