// SPDX-License-Identifier: BSL-1.0
// Chains and trees far deeper, or wider, than any stack could recurse
// through, handled on a thread with a small stack: dropping, reading,
// rendering and searching must take constant stack whatever their shape.

#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "chain_of.hpp"
#include "error_chain/any_error.hpp"
#include "error_chain/find_in_chain.hpp"
#include "error_chain/join.hpp"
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

// A user error that holds both its causes and names them through
// `causes()`: the drop of a deep tree of them must not reach the next level
// down from inside the value's own destructor.
struct Pair {
  std::array<AnyError, 2> both;
  // NOLINTNEXTLINE(readability-convert-member-functions-to-static): an error's message is a member
  [[nodiscard]] std::string Error() const { return "pair"; }
  [[nodiscard]] std::span<const AnyError> causes() const { return both; }
};

TEST(DeepTrees, OfAUserTypesCausesAreDroppedWithConstantStack) {
  AnyError pairs = CustomError{"Test1"};
  for (int level = 0; level < 100'000; ++level) {
    pairs = Pair{{std::move(pairs), CustomError2{"Test2"}}};
  }
  on_small_stack([&pairs] { pairs = AnyError(); });
  EXPECT_FALSE(pairs);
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

// The shapes of tree that ask the most of a walk: a million causes side by
// side; a million joins each the first cause of the one above, so that a
// walk down has a million places to come back to; and the same with each the
// last cause, which leaves none. Their leaves are all one error, shared, so
// that the tree costs what its joins do.
struct TreeShape {
  const char* name;
  AnyError (*build)(std::size_t size);
  // How many joins a tree of `size` records holds.
  std::size_t (*joins)(std::size_t size);
};

std::size_t one_join(std::size_t /*size*/) { return 1; }
std::size_t a_join_a_level(std::size_t size) { return size - 1; }

AnyError wide_tree(std::size_t size) {
  const std::vector<AnyError> causes(size, AnyError(CustomError{"w"}));
  return error_chain::join(causes);
}

AnyError deep_tree_down_first_causes(std::size_t size) {
  return testing_chains::nested_joins(size - 1, CustomError{"d"});
}

AnyError deep_tree_down_last_causes(std::size_t size) {
  const AnyError leaf = CustomError{"d"};
  AnyError tree = leaf;
  for (std::size_t level = 1; level < size; ++level) {
    tree = error_chain::join(leaf, std::move(tree));
  }
  return tree;
}

// The sanitizers' stages look at memory and threads, not at size: there a
// tenth of the size walks every path, in a tenth of their time.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif
#else
constexpr bool sanitized = false;
#endif

constexpr std::size_t tree_size = sanitized ? 100'000 : 1'000'000;

TEST(Trees, OfAMillionWideOrDeepAreBuiltReadSearchedAndDroppedWithConstantStack) {
  constexpr std::size_t size = tree_size;
  const std::array<TreeShape, 3> shapes{
      {{"wide", wide_tree, one_join},
       {"deep down first causes", deep_tree_down_first_causes, a_join_a_level},
       {"deep down last causes", deep_tree_down_last_causes, a_join_a_level}}};
  for (const TreeShape& shape : shapes) {
    std::size_t message_lines = 0;
    std::size_t render_lines = 0;
    bool found = false;
    bool missed = true;
    on_small_stack([&] {
      AnyError tree = shape.build(size);
      const std::string message = tree.Error();
      message_lines = static_cast<std::size_t>(std::count(message.begin(), message.end(), '\n'));
      const std::string rendered = error_chain::render(tree);
      render_lines = static_cast<std::size_t>(std::count(rendered.begin(), rendered.end(), '\n'));
      CustomError record;
      CustomError2 twin;
      found = error_chain::find_in_chain(tree, record);
      missed = error_chain::find_in_chain(tree, twin);
      tree = AnyError();
    });
    // Every record's message and every join's header on a line of its own;
    // every record and join on one line of the render.
    EXPECT_EQ(message_lines, size - 1 + shape.joins(size)) << shape.name;
    EXPECT_EQ(render_lines, shape.build == wide_tree ? size + 1 : 2 * size - 1) << shape.name;
    EXPECT_TRUE(found) << shape.name;
    EXPECT_FALSE(missed) << shape.name;
  }
}

}  // namespace
