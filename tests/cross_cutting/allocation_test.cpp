// SPDX-License-Identifier: BSL-1.0
// Counts heap allocations made by the error layer, through a replaced global
// operator new (allocation_counter.cpp). Counting is exact and repeatable, unlike timing, so it is
// a test; how long things take is for the benchmarks.

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <functional>
#include <new>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "allocation_counter.hpp"
#include "chain_of.hpp"
#include "error_chain/any_error.hpp"
#include "error_chain/attach.hpp"
#include "error_chain/detail/block_cache.hpp"
#include "error_chain/find_in_chain.hpp"
#include "error_chain/join.hpp"
#include "error_chain/render.hpp"
#include "error_chain/result.hpp"
#include "error_chain/system_error.hpp"
#include "error_chain/wrap.hpp"
#include "field_errors.hpp"

namespace {

using error_chain::AnyError;
using error_chain::find_in_chain;
using error_chain::wrap;
using field_errors::CustomError;
using field_errors::CustomError2;
using testing_chains::chain_of;

// Whether threads keep a block for their next error here (not where the
// build asks them not to, nor under the address sanitizer, which must see
// every block given back).
constexpr bool blocks_are_kept = error_chain::detail::keeps_blocks;
constexpr std::size_t block_size = error_chain::detail::block_size;

// Gives the block that the thread keeps for its next error back to the heap
// (taking a block takes the kept one, when there is one), so that what
// follows is counted as a thread that keeps none would make it.
void without_kept_block() { ::operator delete(error_chain::detail::take_block()); }

// How many allocations `action` makes, on a thread that keeps no block.
template <class Action>
std::size_t allocations_in(Action action) {
  without_kept_block();
  const std::size_t before = allocation_counter::allocations();
  action();
  return allocation_counter::allocations() - before;
}

// A field name that fits in a string's own buffer and one that does not.
std::vector<std::string> field_names() { return {"Test1", std::string(44, 'n')}; }

// What copying a record with `name` allocates by itself.
std::size_t copying(const std::string& name) {
  const CustomError record{name};
  return allocations_in([&] { EXPECT_EQ(CustomError(record), record); });
}

void check_searches(const std::string& name, int depth) {
  const AnyError chain = chain_of(depth - 1, CustomError{name});
  CustomError found{"Other"};
  CustomError2 missed{"Keep"};
  AnyError general = CustomError{"Keep"};
  EXPECT_EQ(allocations_in([&] { EXPECT_TRUE(find_in_chain(chain, found)); }), copying(name))
      << depth;
  EXPECT_EQ(allocations_in([&] { EXPECT_FALSE(find_in_chain(chain, missed)); }), 0U) << depth;
  EXPECT_EQ(allocations_in([&] { EXPECT_TRUE(find_in_chain(chain, general)); }), 0U) << depth;
  EXPECT_EQ(
      allocations_in([&] { EXPECT_NE(error_chain::first_in_chain<CustomError>(chain), nullptr); }),
      0U)
      << depth;
}

TEST(Allocations, NoneDuringASearchButCopyingWhatItFinds) {
  for (const std::string& name : field_names()) {
    for (const int depth : {1, 3, 16, 64, 1024}) {
      check_searches(name, depth);
    }
  }
}

// A join nested `levels` deep in the first cause of the one above.
AnyError nested_joins(std::size_t levels) {
  return testing_chains::nested_joins(levels, CustomError{"Test1"});
}

// Whether a search that misses in `tree` allocates.
bool search_allocates(const AnyError& tree) {
  return allocations_in(
             [&tree] { EXPECT_EQ(error_chain::first_in_chain<CustomError2>(tree), nullptr); }) != 0;
}

// A search keeps the places it must come back to on its own stack, 32 of
// them; past that, in a buffer its thread keeps, which grows only when a
// search needs more places than any before it on that thread.
TEST(Allocations, NoneDuringASearchOfATreeUnlessItKeepsMorePlacesThanAnyBefore) {
  EXPECT_FALSE(search_allocates(nested_joins(32)));
  const AnyError deep = nested_joins(1000);
  const AnyError deeper = nested_joins(5000);
  // On a thread of its own, whose buffer no search has grown yet.
  std::vector<bool> allocated;
  std::thread([&] {
    for (const AnyError* tree : {&deep, &deep, &deeper, &deep, &deeper}) {
      allocated.push_back(search_allocates(*tree));
    }
  }).join();
  EXPECT_EQ(allocated, (std::vector<bool>{true, false, true, false, false}));
}

// A join of `count` errors, each of which the caller holds too: a search
// keeps every one it meets, as it might meet it again.
AnyError join_of_shared(std::vector<AnyError>& held, std::size_t count) {
  for (std::size_t number = held.size(); number < count; ++number) {
    held.emplace_back(CustomError{"Test1"});
  }
  return error_chain::join(std::span(held).first(count));
}

// A search keeps the first few shared errors it meets on its own stack, and
// the rest in a table in a buffer its thread keeps, which grows only when a
// search meets more shared errors than any before it on that thread.
TEST(Allocations, NoneDuringASearchOfSharedErrorsUnlessItMeetsMoreThanAnyBefore) {
  std::vector<AnyError> held;
  const AnyError few = join_of_shared(held, 8);
  const AnyError many = join_of_shared(held, 1000);
  const AnyError more = join_of_shared(held, 5000);
  EXPECT_FALSE(search_allocates(few));
  // On a thread of its own, whose buffer no search has grown yet.
  std::vector<bool> allocated;
  std::thread([&] {
    for (const AnyError* tree : {&few, &many, &many, &more, &many, &more}) {
      allocated.push_back(search_allocates(*tree));
    }
  }).join();
  EXPECT_EQ(allocated, (std::vector<bool>{false, true, false, true, false, false}));
}

TEST(Allocations, OneForAJoinOrAWrapOfSeveralErrors) {
  const AnyError first = CustomError{"Test1"};
  const AnyError second = CustomError2{"Test2"};
  EXPECT_EQ(allocations_in([&] { EXPECT_TRUE(error_chain::join(first, second, first)); }), 1U);
  EXPECT_EQ(allocations_in([&] { EXPECT_TRUE(wrap("%w and %w", first, second)); }), 1U);
  const std::vector<AnyError> many(1000, first);
  EXPECT_EQ(allocations_in([&] { EXPECT_TRUE(error_chain::join(many)); }), 1U);
}

TEST(Allocations, OnePerWrapOfAValueBesidesWhatTheValueMakesByItself) {
  const std::string long_path(300, 'p');
  for (const std::string& name : field_names()) {
    const CustomError record{name};
    const std::size_t own =
        copying(name) + allocations_in([&] { EXPECT_FALSE(record.Error().empty()); });
    AnyError wrapped;
    EXPECT_EQ(allocations_in([&] { wrapped = wrap("Test3 %w", record); }), 1 + own) << name;
    EXPECT_EQ(allocations_in([&] { wrapped = wrap("reading %s: %w", long_path, record); }), 1 + own)
        << name;
  }
}

// Records whose message costs nothing to read: one kept in the record and
// returned by reference, and a literal returned as a C string.
struct KeptMessage {
  std::string message;
  [[nodiscard]] const std::string& Error() const noexcept { return message; }
};
struct LiteralMessage {
  [[nodiscard]] static const char* Error() noexcept {
    return "a literal message well past any short-string buffer";
  }
};

// With no message to build, an error or a wrap of one of these records is
// its one allocation and the record's copy, as a shared copy of the record
// alone would be; and the message is read whole.
TEST(Allocations, NoneForAMessageTheRecordReturnsByReference) {
  const KeptMessage kept{std::string(44, 'm')};
  const std::size_t copying_kept =
      allocations_in([&] { EXPECT_EQ(KeptMessage(kept).message, kept.message); });
  AnyError error;
  EXPECT_EQ(allocations_in([&] { error = kept; }), 1 + copying_kept);
  EXPECT_EQ(error.Error(), kept.message);
  EXPECT_EQ(allocations_in([&] { error = wrap("Test3 %w", kept); }), 1 + copying_kept);
  EXPECT_EQ(error.Error(), "Test3 " + kept.message);
}

TEST(Allocations, NoneForAMessageTheRecordReturnsAsACString) {
  AnyError error;
  EXPECT_EQ(allocations_in([&] { error = wrap("Test3 %w", LiteralMessage{}); }), 1U);
  EXPECT_EQ(error.Error(), std::string("Test3 ") + LiteralMessage::Error());
}

// Such a wrap fits in a block, so once one is dropped, the next takes only
// the copy: fewer allocations than a shared copy of the record.
TEST(Allocations, AWrapOfARecordWithALongNameFitsInTheKeptBlock) {
  const KeptMessage kept{std::string(44, 'm')};
  const std::size_t copying_kept =
      allocations_in([&] { EXPECT_EQ(KeptMessage(kept).message, kept.message); });
  AnyError error = wrap("Test3 %w", kept);
  error = AnyError();
  const std::size_t before = allocation_counter::allocations();
  error = wrap("Test3 %w", kept);
  EXPECT_EQ(allocation_counter::allocations() - before, (blocks_are_kept ? 0 : 1) + copying_kept);
  EXPECT_EQ(error.Error(), "Test3 " + kept.message);
}

TEST(Allocations, OnePerWrapOfAnErrorWhateverItsContext) {
  const std::string long_path(300, 'p');
  const AnyError test3 = wrap("Test3 %w", CustomError{"Test1"});
  const AnyError deep = chain_of(63, CustomError{"Test1"});
  AnyError wrapped;
  EXPECT_EQ(allocations_in([&] { wrapped = wrap("Test4: %w", test3); }), 1U);
  EXPECT_EQ(allocations_in([&] { wrapped = wrap("at %s, try %d: %w", long_path, 3, deep); }), 1U);
}

TEST(Allocations, OneForAWholeMessageOrRenderingAtAnyDepth) {
  for (const int depth : {1, 3, 64, 1024}) {
    const AnyError chain = chain_of(depth - 1, CustomError{std::string(44, 'n')});
    EXPECT_EQ(allocations_in([&] { EXPECT_FALSE(chain.Error().empty()); }), 1U) << depth;
    EXPECT_EQ(allocations_in([&] { EXPECT_FALSE(error_chain::render(chain).empty()); }), 1U)
        << depth;
  }
}

TEST(Allocations, AWrapThatFailsLeavesAnErrorItWasGivenAsItWas) {
  AnyError test3 = wrap("Test3 %w", CustomError{"Test1"});
  const AnyError held = test3;
  allocation_counter::fail_next_allocation();
  EXPECT_THROW(static_cast<void>(wrap("Test4: %w", std::move(test3))), std::bad_alloc);
  EXPECT_EQ(test3, held);  // NOLINT(bugprone-use-after-move,hicpp-invalid-access-moved)
  EXPECT_EQ(test3.Error(), "Test3 missing field: Test1");
}

// `wrap_error` on an rvalue Result keeps the same promise: whether the
// Result holds the only handle to its error (and the context is too long
// for the room of its allocation) or shares it, a wrap that finds no memory
// leaves the Result holding its error, not the stand-in of a move.
void wrap_error_failing(bool shared) {
  const std::string long_context(2 * block_size, 'c');
  error_chain::Result<int> failed = wrap("Test3 %w", CustomError{"Test1"});
  const AnyError sharing = shared ? failed.error() : AnyError();
  without_kept_block();
  allocation_counter::fail_next_allocation();
  bool threw = false;
  try {
    static_cast<void>(std::move(failed).wrap_error("%s: %w", long_context));
  } catch (const std::bad_alloc&) {
    threw = true;
  }
  EXPECT_TRUE(threw) << shared;
  // NOLINTNEXTLINE(bugprone-use-after-move,hicpp-invalid-access-moved)
  EXPECT_EQ(failed.error().Error(), "Test3 missing field: Test1") << shared;
}

TEST(Allocations, AWrapOfAResultsErrorThatFailsLeavesTheErrorInTheResult) {
  wrap_error_failing(false);
  wrap_error_failing(true);
}

// With several errors, the new error's own allocation and then a plain
// value's new error may fail; either way the rvalue `AnyError` is left as it
// was, by a wrap of several as by a join.
struct SeveralErrorsCase {
  const char* name;
  AnyError (*make)(AnyError&& error);
};

void several_failing_at(const SeveralErrorsCase& made, std::size_t failing) {
  AnyError test3 = wrap("Test3 %w", CustomError{"Test1"});
  const AnyError held = test3;
  without_kept_block();
  allocation_counter::fail_allocation(failing);
  bool threw = false;
  try {
    static_cast<void>(made.make(std::move(test3)));
  } catch (const std::bad_alloc&) {
    threw = true;
  }
  EXPECT_TRUE(threw) << made.name << ' ' << failing;
  // NOLINTNEXTLINE(bugprone-use-after-move,hicpp-invalid-access-moved)
  EXPECT_EQ(test3, held) << made.name << ' ' << failing;
}

TEST(Allocations, AWrapOfSeveralOrAJoinThatFailsLeavesAnErrorItWasGivenAsItWas) {
  const std::array<SeveralErrorsCase, 2> cases{{
      {"wrap",
       [](AnyError&& error) { return wrap("%w and %w", std::move(error), CustomError2{"Test2"}); }},
      {"join",
       [](AnyError&& error) { return error_chain::join(std::move(error), CustomError2{"Test2"}); }},
  }};
  for (const SeveralErrorsCase& made : cases) {
    several_failing_at(made, 1);
    several_failing_at(made, 2);
  }
}

TEST(Allocations, AJoinTakesTheErrorsItWasGivenAsRvaluesOnceItIsMade) {
  AnyError test3 = wrap("Test3 %w", CustomError{"Test1"});
  AnyError kept = CustomError2{"Test2"};
  const AnyError joined = error_chain::join(std::move(test3), kept, std::move(kept));
  EXPECT_FALSE(test3);  // NOLINT(bugprone-use-after-move,hicpp-invalid-access-moved)
  EXPECT_FALSE(kept);   // NOLINT(bugprone-use-after-move,hicpp-invalid-access-moved)
  EXPECT_EQ(joined.Error(),
            "3 errors:\nTest3 missing field: Test1\nmissing field: Test2\nmissing field: Test2");
}

// A user error with several causes whose `causes()` throws when asked a
// second time, once its error is being made: the value and every cause it
// holds are given back, none pinned by a reference the node took.
struct AskedOnce {
  std::array<AnyError, 2> both;
  mutable int asked = 0;
  // Longer than a string keeps in itself. Braces would make it two characters.
  // NOLINTNEXTLINE(modernize-return-braced-init-list)
  [[nodiscard]] static std::string Error() { return std::string(40, 'a'); }
  [[nodiscard]] std::span<const AnyError> causes() const {
    if (++asked > 1) {
      throw std::runtime_error("asked twice");
    }
    return both;
  }
};

TEST(Allocations, AnErrorWhoseCausesThrowWhileItIsMadeLeavesNothingBehind) {
  without_kept_block();
  const std::size_t live_before =
      allocation_counter::allocations() - allocation_counter::deallocations();
  {
    AnyError first = wrap("first %w", CustomError{std::string(40, 'f')});
    AnyError second = CustomError2{std::string(40, 's')};
    AskedOnce value{{std::move(first), std::move(second)}};
    EXPECT_THROW(static_cast<void>(AnyError(std::move(value))), std::runtime_error);
  }
  without_kept_block();
  EXPECT_EQ(allocation_counter::allocations() - allocation_counter::deallocations(), live_before);
}

struct BadNumber {
  std::string text;
  [[nodiscard]] std::string Error() const { return "bad number '" + text + "'"; }
};

error_chain::Result<int> parse_number(std::string_view text) {
  if (text != "1") {
    return BadNumber{std::string(text)};
  }
  return 1;
}

error_chain::Result<int> parse_line(std::string_view line, int at) {
  ERROR_CHAIN_TRY_ASSIGN(const int number, parse_number(line).wrap_error("line %d: %w", at));
  return number;
}

error_chain::Result<int> load(std::string_view line, std::string_view name) {
  ERROR_CHAIN_TRY_ASSIGN(const int value, parse_line(line, 7).wrap_error("loading %s: %w", name));
  return value;
}

// An attachment rides in the room of the error's allocation while the
// caller's handle is the only one, and takes a block of its own on an error
// that others hold, which stays as it was.
TEST(Allocations, NoneToAttachInTheRoomOfASoleErrorThenOneForASharedOne) {
  AnyError error = wrap("Test3 %w", CustomError{"Test1"});
  EXPECT_EQ(allocations_in([&] { error = error_chain::attach(std::move(error), 503); }), 0U);
  AnyError other = CustomError{"Test1"};
  std::string request(64, 'r');
  EXPECT_EQ(
      allocations_in([&] { other = error_chain::attach(std::move(other), std::move(request)); }),
      0U);
  const AnyError kept = error;
  EXPECT_EQ(allocations_in([&] { static_cast<void>(error_chain::attach(kept, 404)); }), 1U);
  EXPECT_EQ(*error_chain::attachment<int>(kept), 503);
}

TEST(Allocations, AnAttachThatFailsLeavesTheErrorItWasGivenAsItWas) {
  AnyError error = wrap("Test3 %w", CustomError{"Test1"});
  const AnyError held = error;
  allocation_counter::fail_next_allocation();
  EXPECT_THROW(static_cast<void>(error_chain::attach(std::move(error), 503)), std::bad_alloc);
  EXPECT_EQ(error, held);  // NOLINT(bugprone-use-after-move,hicpp-invalid-access-moved)
  error_chain::Result<int> failed = held;
  allocation_counter::fail_next_allocation();
  EXPECT_THROW(static_cast<void>(std::move(failed).attach(503)), std::bad_alloc);
  // NOLINTNEXTLINE(bugprone-use-after-move,hicpp-invalid-access-moved)
  EXPECT_EQ(failed.error(), held);
}

TEST(Allocations, NoneForAResultThatPassesAValueThroughContext) {
  const std::string name(300, 'n');
  EXPECT_EQ(allocations_in([&] { EXPECT_TRUE(load("1", name).has_value()); }), 0U);
}

struct LoadCase {
  std::size_t name_length;
  std::size_t allocations;  // besides what the error's own Error() makes
};

TEST(Allocations, AFailingLoadGrowsInTheRoomOfItsFirstAllocation) {
  const BadNumber bad{"x"};
  const std::size_t own = allocations_in([&] { EXPECT_FALSE(bad.Error().empty()); });
  // The error and both wraps in one allocation, and the message in another,
  // while the wraps fit in the room that the allocation keeps; a context too
  // long for it takes a new allocation, which keeps room again.
  // (Past the size of a whole block, so on every target.)
  const std::array<LoadCase, 3> cases{{{8, 2}, {40, 2}, {block_size + 88, 3}}};
  for (const LoadCase& c : cases) {
    const std::string name(c.name_length, 'n');
    const std::string expected = "loading " + name + ": line 7: bad number 'x'";
    std::string message;
    EXPECT_EQ(allocations_in([&] {
                const error_chain::Result<int> loaded = load("x", name);
                ASSERT_FALSE(loaded.has_value());
                message = loaded.error().Error();
              }),
              c.allocations + own)
        << c.name_length;
    EXPECT_EQ(message, expected);
  }
}

TEST(Allocations, AFailingLoadAgainMakesOnlyItsMessage) {
  const BadNumber bad{"x"};
  const std::size_t own = allocations_in([&] { EXPECT_FALSE(bad.Error().empty()); });
  auto failing_load = [] {
    const error_chain::Result<int> loaded = load("x", "a.conf");
    ASSERT_FALSE(loaded.has_value());
    EXPECT_EQ(loaded.error().Error(), "loading a.conf: line 7: bad number 'x'");
  };
  failing_load();
  // The block the first load gave back serves the second.
  const std::size_t before = allocation_counter::allocations();
  failing_load();
  const std::size_t kept = blocks_are_kept ? 0 : 1;
  EXPECT_EQ(allocation_counter::allocations() - before, 1 + kept + own);
}

// A step of a trace goes into the room of the error's allocation while it
// has some; past that, a trace takes one block at most, however far the error
// is passed up, as it keeps only its first steps and its latest.
TEST(Allocations, NoneToPassAnErrorUpWhileItsAllocationHasRoomThenOneBlockAtMost) {
  const auto allocations_to_pass_up = [](int steps, std::string_view context) {
    error_chain::Result<int> result = parse_number("x");
    if (!context.empty()) {
      result = std::move(result).wrap_error("%s: %w", context);
    }
    return allocations_in([&] {
      for (int step = 0; step < steps; ++step) {
        result = std::move(result).propagate();
      }
    });
  };
  EXPECT_EQ(allocations_to_pass_up(5, {}), 0U);
  // A context that leaves its allocation little room for steps, or none.
  const std::string filling(block_size - 200, 'c');
  const std::string full(block_size, 'c');
  for (const std::string_view context :
       {std::string_view{}, std::string_view{filling}, std::string_view{full}}) {
    const std::size_t deep = allocations_to_pass_up(21, context);
    EXPECT_LE(deep, 1U) << context.size();
    EXPECT_EQ(allocations_to_pass_up(1000, context), deep) << context.size();
  }
}

TEST(Allocations, OneToPassASharedErrorUpForItsFirstStepsThenNone) {
  const error_chain::Result<int> shared = parse_number("x");
  const auto allocations_to_pass_up = [&shared](int steps) {
    error_chain::Result<int> result = shared;
    return allocations_in([&] {
      for (int step = 0; step < steps; ++step) {
        result = std::move(result).propagate();
      }
    });
  };
  EXPECT_EQ(allocations_to_pass_up(1), 1U);
  EXPECT_EQ(allocations_to_pass_up(5), 1U);
}

// A named Result passed up level after level shares its callee's error at
// each level: the node each level makes for its own steps replaces the one
// below, which its callee's Result gives back, so that what the error holds
// does not grow with the depth.
// NOLINTNEXTLINE(misc-no-recursion): each level a call of its own, as a user writes it
error_chain::Result<int> passed_up_named(int levels) {
  if (levels == 0) {
    return parse_number("x");
  }
  error_chain::Result<int> below = passed_up_named(levels - 1);
  ERROR_CHAIN_TRY(below);
  return *below + 1;
}

TEST(Allocations, ANamedResultPassedUpAnyNumberOfLevelsHoldsTheSameMemory) {
  const auto held_after = [](int levels) {
    without_kept_block();
    const std::size_t before =
        allocation_counter::allocations() - allocation_counter::deallocations();
    const error_chain::Result<int> passed = passed_up_named(levels);
    EXPECT_FALSE(passed.has_value());
    return allocation_counter::allocations() - allocation_counter::deallocations() - before;
  };
  const std::size_t shallow = held_after(2);
  EXPECT_EQ(held_after(50), shallow);
  EXPECT_EQ(held_after(1000), shallow);
}

TEST(Allocations, EveryBlockGoesBackToTheHeapWhenItsThreadEnds) {
  without_kept_block();
  const std::size_t allocated = allocation_counter::allocations();
  const std::size_t freed = allocation_counter::deallocations();
  // Made and dropped on one thread, which keeps the block until it ends.
  std::thread([] { const AnyError dropped = CustomError{"Test1"}; }).join();
  // Made on this thread and dropped on another.
  AnyError passed = CustomError{"Test1"};
  std::thread([handed = std::move(passed)]() mutable { handed = AnyError(); }).join();
  EXPECT_EQ(allocation_counter::allocations() - allocated,
            allocation_counter::deallocations() - freed);
}

TEST(Allocations, NoneToAppendAMessageToABufferWithRoom) {
  const error_chain::Result<int> loaded = load("x", "a.conf");
  ASSERT_FALSE(loaded.has_value());
  std::string buffer;
  buffer.reserve(256);
  EXPECT_EQ(allocations_in([&] { loaded.error().append_message(buffer); }), 0U);
  EXPECT_EQ(buffer, "loading a.conf: line 7: bad number 'x'");
}

// A message short enough that a message of a tree of them is put together on
// the stack.
struct ShortMessage {
  [[nodiscard]] static const char* Error() noexcept { return "x"; }
};

// A value that names a tree as its cause and whose message ends with the
// tree's: making an error of it compares the two.
struct AroundTree {
  std::string message;
  AnyError inner;
  [[nodiscard]] const std::string& Error() const noexcept { return message; }
  [[nodiscard]] const AnyError& cause() const noexcept { return inner; }
};

// A call that walks a tree, and appends what it tells to `out` and does
// nothing else.
struct WalkCase {
  const char* name;
  std::function<void(std::string& out)> call;
};

// The operands of the walks: joins nested 40 deep, which make every walk keep
// more places than fit on its own stack.
struct WalkOperands {
  AnyError tree = testing_chains::nested_joins(40, AnyError(ShortMessage{}));
  std::string message = tree.Error();
  AnyError elsewhere = CustomError2{"Keep"};
  AroundTree around{"around: " + message, tree};
  CustomError2 target{"Keep"};

  // Whether each still is as it was made.
  [[nodiscard]] bool as_made() const {
    return tree.Error() == message && around.inner == tree && target.fieldName == "Keep";
  }
};

// What a call that answers yes or no appends.
const char* told(bool answer) { return answer ? "yes " : "no "; }

// Every public call that walks the tree.
std::vector<WalkCase> walks_of(WalkOperands& operands) {
  const AnyError& tree = operands.tree;
  return {
      {"first_in_chain",
       [&](std::string& out) {
         out += told(error_chain::first_in_chain<CustomError2>(tree) != nullptr);
       }},
      {"find_in_chain",
       [&](std::string& out) { out += told(find_in_chain(tree, operands.target)); }},
      {"is_in_chain",
       [&](std::string& out) { out += told(error_chain::is_in_chain(tree, operands.elsewhere)); }},
      {"has_condition",
       [&](std::string& out) {
         out += told(error_chain::has_condition(tree, std::errc::timed_out));
       }},
      {"first_error_code",
       [&](std::string& out) {
         out += told(static_cast<bool>(error_chain::first_error_code(tree)));
       }},
      {"Error", [&](std::string& out) { out += tree.Error(); }},
      {"append_message", [&](std::string& out) { tree.append_message(out); }},
      {"render", [&](std::string& out) { out += error_chain::render(tree); }},
      {"append_render", [&](std::string& out) { error_chain::append_render(tree, out); }},
      {"an error of a value whose cause is the tree",
       [&](std::string& out) { out += AnyError(operands.around).Error(); }},
      {"a wrap of that value",
       [&](std::string& out) { out += wrap("w: %w", operands.around).Error(); }},
  };
}

// `text`, with room enough that appending to it allocates nothing.
std::string with_room(const std::string& text) {
  std::string roomy = text;
  roomy.reserve(4096);
  return roomy;
}

// What a walk appended on a thread of its own, whose buffer of places has not
// grown yet: when its first allocation failed, and then when none did.
struct FailedWalk {
  bool threw = false;
  std::string failed;
  std::string after;
};

FailedWalk walk_failing_first(const WalkCase& walk, const std::string& kept) {
  FailedWalk outcome{false, with_room(kept), with_room(kept)};
  std::thread([&] {
    allocation_counter::fail_next_allocation();
    try {
      walk.call(outcome.failed);
    } catch (const std::bad_alloc&) {
      outcome.threw = true;
    }
    allocation_counter::fail_allocation(0);
    walk.call(outcome.after);
  }).join();
  return outcome;
}

// A walk of the tree on a thread whose buffer has not grown yet allocates,
// and nothing else does first: the message is short enough to be put
// together on the stack. When that fails, the walk reports `std::bad_alloc`
// to its caller and leaves its operands and `out` as they were, so that the
// same call then tells what it told before.
TEST(Allocations, AWalkOfADeepTreeThatCannotAllocateThrowsAndLeavesItsOperandsAsTheyWere) {
  WalkOperands operands;
  const std::string kept = "kept: ";
  for (const WalkCase& walk : walks_of(operands)) {
    std::string before = with_room(kept);
    walk.call(before);
    const FailedWalk outcome = walk_failing_first(walk, kept);
    EXPECT_TRUE(outcome.threw) << walk.name;
    EXPECT_EQ(outcome.failed, kept) << walk.name;
    EXPECT_EQ(outcome.after, before) << walk.name;
    EXPECT_TRUE(operands.as_made()) << walk.name;
  }
}

}  // namespace
