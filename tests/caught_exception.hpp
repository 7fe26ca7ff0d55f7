// SPDX-License-Identifier: BSL-1.0
// What a call throws, caught as a caller would catch it: for the tests of
// exceptions kept in chains and of chains thrown as exceptions.
#pragma once

#include <optional>

namespace testing_exceptions {

// The `Wanted` that `thrower` throws, with its address when caught; nothing
// when it throws something else or returns.
template <class Wanted>
struct Caught {
  std::optional<Wanted> copy;
  const void* address = nullptr;
};
template <class Wanted, class Thrower>
Caught<Wanted> caught(Thrower thrower) {
  try {
    thrower();
  } catch (const Wanted& exception) {
    return {exception, &exception};
  } catch (...) {  // NOLINT(bugprone-empty-catch): anything else is no `Wanted`
  }
  return {};
}

}  // namespace testing_exceptions
