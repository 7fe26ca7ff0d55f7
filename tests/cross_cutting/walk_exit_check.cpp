// SPDX-License-Identifier: BSL-1.0
// Deep trees walked (a message, a render, searches) while threads end and
// while the program ends, after each thread has given back the buffer in
// which its walks keep the places past their own stacks (see
// detail/tree_walk.hpp). Run under valgrind by the memcheck stage, and by
// itself everywhere: a walk at exit must keep its places in memory that is
// still there, and leave none of it behind.

#include <cstddef>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

#include "chain_of.hpp"
#include "error_chain/any_error.hpp"
#include "error_chain/find_in_chain.hpp"
#include "error_chain/render.hpp"
#include "error_chain/system_error.hpp"

namespace {

struct Leaf {
  [[nodiscard]] static const char* Error() noexcept { return "leaf"; }
};

// Past the places that a search (32) and a message or a render (10) keep on
// their own stacks.
constexpr std::size_t levels = 40;

// What every kind of walk tells of `tree`, with `leaf` an error to compare
// with, made beforehand: a walk at exit makes no error, as a thread's first
// error made then keeps a block that stays reachable (see "Kept blocks" in docs/using.md).
std::string walks_of(const error_chain::AnyError& tree, const error_chain::AnyError& leaf) {
  std::string told = tree.Error();
  told += error_chain::render(tree);
  told +=
      error_chain::first_in_chain<error_chain::SystemError>(tree) == nullptr ? "no code" : "code";
  told += error_chain::has_condition(tree, std::errc::timed_out) ? " timed out" : " on time";
  told += error_chain::is_in_chain(tree, leaf) ? " same" : " other";
  return told;
}

// Walks its tree when it is destroyed, and ends the program with a failure
// when the walks tell otherwise than they did while the program ran.
struct WalkedAtExit {
  WalkedAtExit() = default;
  WalkedAtExit(const WalkedAtExit&) = delete;
  WalkedAtExit& operator=(const WalkedAtExit&) = delete;
  WalkedAtExit(WalkedAtExit&&) = delete;
  WalkedAtExit& operator=(WalkedAtExit&&) = delete;
  ~WalkedAtExit() {
    if (tree && walks_of(tree, leaf) != told) {
      std::_Exit(EXIT_FAILURE);
    }
  }

  error_chain::AnyError tree;
  error_chain::AnyError leaf;
  std::string told;
};

// Walked once the main thread's own objects are gone.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
WalkedAtExit walked_by_a_static_object;

// Each thread makes its own as it first names it: before its first walk, so
// that it is destroyed after the thread has given its buffer back.
thread_local WalkedAtExit walked_by_a_thread;  // NOLINT(*-avoid-non-const-global-variables)

// g++ on Windows frees a thread's emulated thread-local storage before the
// thread's thread_local objects are destroyed (see the kept blocks in
// detail/config.hpp), so that a destructor there reads memory that is no
// longer the object's, with or without the layer: there only the static
// object walks at exit.
#if defined(_WIN32) && defined(__GNUC__) && !defined(__clang__)
constexpr bool thread_locals_walk_at_exit = false;
#else
constexpr bool thread_locals_walk_at_exit = true;
#endif

}  // namespace

// With "first-walk-at-exit", the main thread's first walk is the static
// object's, after the thread's own objects are gone; with "made-elsewhere",
// the same, and the main thread makes no error at all, so that its first
// walk is on a thread that never set up anything to be undone at its end.
int main(int argc, char** argv) {
  // NOLINTNEXTLINE(*-pointer-arithmetic): the program's one argument
  const std::string_view mode = argc > 1 ? argv[1] : "";
  error_chain::AnyError tree;
  error_chain::AnyError leaf;
  auto make = [&tree, &leaf] {
    tree = testing_chains::nested_joins(levels, Leaf{});
    leaf = Leaf{};
  };
  if (mode == "made-elsewhere") {
    std::thread(make).join();
  } else {
    make();
  }
  std::string told;
  // A thread that walks the tree, and again as it ends.
  std::thread([&tree, &leaf, &told] {
    WalkedAtExit* const walked = thread_locals_walk_at_exit ? &walked_by_a_thread : nullptr;
    told = walks_of(tree, leaf);
    if (walked != nullptr) {
      walked->tree = tree;
      walked->leaf = leaf;
      walked->told = told;
    }
  }).join();
  if constexpr (thread_locals_walk_at_exit) {
    // A thread whose first walk is the one at its end.
    std::thread([&tree, &leaf, &told] {
      walked_by_a_thread.tree = tree;
      walked_by_a_thread.leaf = leaf;
      walked_by_a_thread.told = told;
    }).join();
  }
  walked_by_a_static_object.tree = tree;
  walked_by_a_static_object.leaf = leaf;
  walked_by_a_static_object.told = told;
  return !mode.empty() || walks_of(tree, leaf) == told ? 0 : 1;
}
