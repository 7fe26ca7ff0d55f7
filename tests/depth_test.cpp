// SPDX-License-Identifier: BSL-1.0
// Chains far deeper than any stack could recurse through, handled on a
// thread with a small stack: dropping, reading and searching a chain must
// take constant stack whatever its depth.

#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>

#include "error_chain/any_error.hpp"
#include "error_chain/find_in_chain.hpp"
#include "error_chain/render.hpp"
#include "error_chain/wrap.hpp"
#include "field_errors.hpp"

namespace {

using error_chain::AnyError;
using error_chain::wrap;
using field_errors::CustomError;
using field_errors::CustomError2;

constexpr std::size_t small_stack = std::size_t{128} * 1024;

// Runs `work` to its end on a new thread with a stack of `small_stack` bytes.
void on_small_stack(std::function<void()> work) {
  pthread_attr_t attributes{};
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, small_stack), 0);
  pthread_t thread{};
  auto run = [](void* argument) -> void* {
    (*static_cast<std::function<void()>*>(argument))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attributes, run, &work), 0);
  ASSERT_EQ(pthread_join(thread, nullptr), 0);
  pthread_attr_destroy(&attributes);
}

AnyError deep_chain(std::size_t layers) {
  AnyError chain = wrap("x%w", CustomError{"Test1"});
  for (std::size_t layer = 1; layer < layers; ++layer) {
    chain = wrap("x%w", std::move(chain));
  }
  return chain;
}

// A user error that continues the chain without repeating its message.
struct Step {
  AnyError reason;
  std::string name = "step";
  [[nodiscard]] std::string Error() const { return name; }
  [[nodiscard]] const AnyError& cause() const { return reason; }
};

TEST(DeepChains, AreDroppedWithConstantStack) {
  AnyError wraps = deep_chain(1'000'000);
  on_small_stack([&wraps] { wraps = AnyError(); });
  EXPECT_FALSE(wraps);

  AnyError steps = CustomError{"Test1"};
  for (int step = 0; step < 100'000; ++step) {
    steps = Step{std::move(steps)};
  }
  on_small_stack([&steps] { steps = AnyError(); });
  EXPECT_FALSE(steps);
}

TEST(DeepChains, AreReadAndSearchedWithConstantStack) {
  constexpr std::size_t layers = 100'000;
  const AnyError chain = deep_chain(layers);
  std::string message;
  std::string rendered;
  bool found = false;
  bool missed = true;
  on_small_stack([&] {
    message = chain.Error();
    rendered = error_chain::render(chain);
    CustomError record;
    CustomError2 twin;
    found = error_chain::find_in_chain(chain, record);
    missed = error_chain::find_in_chain(chain, twin);
  });
  EXPECT_EQ(message, std::string(layers, 'x') + "missing field: Test1");
  EXPECT_EQ(std::count(rendered.begin(), rendered.end(), '\n'), layers + 1);
  EXPECT_TRUE(found);
  EXPECT_FALSE(missed);
}

}  // namespace
