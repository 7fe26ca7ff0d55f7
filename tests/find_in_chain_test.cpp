// SPDX-License-Identifier: BSL-1.0
// Searches of chains and trees: by type, by predicate and by sameness, in
// depth-first pre-order, and every error of a type visited in turn.
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <numeric>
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
#include "samples.hpp"

namespace {

using error_chain::AnyError;
using error_chain::find_in_chain;
using error_chain::first_in_chain;
using error_chain::is_in_chain;
using error_chain::join;
using error_chain::render;
using error_chain::wrap;
using field_errors::CustomError;
using field_errors::CustomError2;
using testing_chains::chain_of;
using testing_samples::Invalid;
using testing_samples::Mark;
using testing_samples::Other;

// The predicate is asked about the errors of its type alone, in search
// order, until one answers true: a look-alike type with the same message is
// never offered to it.
TEST(FirstInChainIf, GivesTheFirstErrorOfTheTypeThatThePredicateWants) {
  const AnyError chain = wrap("outer %w", CustomError{"Test1"});
  const AnyError tree = error_chain::join(CustomError2{"Test2"}, chain, CustomError{"Test3"});
  std::vector<std::string> asked;
  const auto named = [&asked](const char* name) {
    return [&asked, name](const CustomError& error) {
      asked.push_back(error.fieldName);
      return error.fieldName == name;
    };
  };
  const auto* found = error_chain::first_in_chain_if<CustomError>(tree, named("Test3"));
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->fieldName, "Test3");
  EXPECT_EQ(asked, (std::vector<std::string>{"Test1", "Test3"}));
  asked.clear();
  EXPECT_EQ(error_chain::first_in_chain_if<CustomError>(tree, named("Test2")), nullptr);
  EXPECT_EQ(asked, (std::vector<std::string>{"Test1", "Test3"}));
  EXPECT_EQ(error_chain::first_in_chain_if<const CustomError>(chain, named("Test1")),
            first_in_chain<CustomError>(chain));
}

// An error that owns what cannot be copied.
struct HandleError {
  std::unique_ptr<int> handle;
  [[nodiscard]] std::string Error() const { return "handle " + std::to_string(*handle); }
};

TEST(FirstInChain, GivesTheErrorInPlaceAndWorksForMoveOnlyErrors) {
  AnyError chain = wrap("closing: %w", HandleError{std::make_unique<int>(7)});
  const auto* found = first_in_chain<HandleError>(chain);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(*found->handle, 7);
  EXPECT_EQ(first_in_chain<HandleError>(chain), found);
  EXPECT_EQ(chain.Error(), "closing: handle 7");

  const AnyError kept = chain;
  chain = AnyError();
  EXPECT_EQ(first_in_chain<HandleError>(kept), found);
  EXPECT_EQ(*found->handle, 7);
  const AnyError direct = HandleError{std::make_unique<int>(8)};
  EXPECT_EQ(*first_in_chain<HandleError>(direct)->handle, 8);
}

TEST(FindInChain, FindsTheRecordOfTheExactTypeAtAnyDepth) {
  for (const int layers : {0, 1, 2, 3, 16, 64}) {
    const AnyError chain = chain_of(layers, CustomError{"Test1"});
    CustomError found{"Other"};
    CustomError2 twin{"Keep"};
    EXPECT_TRUE(find_in_chain(chain, found)) << layers;
    EXPECT_EQ(found, CustomError{"Test1"}) << layers;
    EXPECT_FALSE(find_in_chain(chain, twin)) << layers;
    EXPECT_EQ(twin, CustomError2{"Keep"}) << layers;
  }
}

TEST(FindInChain, NeverTakesALookAlikeForTheWantedType) {
  const AnyError chain = chain_of(2, CustomError2{"Test1"});
  CustomError slot{"Keep"};
  EXPECT_FALSE(find_in_chain(chain, slot));
  EXPECT_EQ(slot, CustomError{"Keep"});
}

struct DerivedError : CustomError {};

TEST(FindInChain, NeverTakesADerivedTypeForItsBase) {
  const AnyError chain = chain_of(1, DerivedError{{"Test1"}});
  CustomError base{"Keep"};
  DerivedError derived;
  EXPECT_FALSE(find_in_chain(chain, base));
  EXPECT_EQ(base, CustomError{"Keep"});
  EXPECT_TRUE(find_in_chain(chain, derived));
  EXPECT_EQ(derived.fieldName, "Test1");
}

TEST(FindInChain, GeneralSlotReceivesTheFirstErrorVisited) {
  const AnyError test4 = chain_of(2, CustomError{"Test1"});
  AnyError slot = CustomError2{"Keep"};
  EXPECT_TRUE(find_in_chain(test4, slot));
  EXPECT_EQ(slot, test4);
  EXPECT_EQ(slot.Error(), "layer layer missing field: Test1");
}

TEST(FindInChain, OfNoErrorFindsNothing) {
  const AnyError keep = CustomError{"Keep"};
  AnyError general = keep;
  CustomError record{"Keep"};
  EXPECT_FALSE(find_in_chain(AnyError(), general));
  EXPECT_FALSE(find_in_chain(AnyError(), record));
  EXPECT_EQ(general, keep);
  EXPECT_EQ(record, CustomError{"Keep"});
}

// An error that holds the only handle to a chain with another of its kind.
// Its chain comes first, so that assigning it member by member lets the chain
// go before the name is read from it.
struct Holder {
  AnyError inner;
  std::string name;
  [[nodiscard]] std::string Error() const { return name; }
};

TEST(FindInChain, IsSafeWhenTheTargetHoldsTheSearchedChain) {
  Holder slot{wrap("wrapped %w", Holder{AnyError(), std::string(64, 'i')}), "outer"};
  ASSERT_TRUE(find_in_chain(slot.inner, slot));
  EXPECT_EQ(slot.name, std::string(64, 'i'));
  EXPECT_FALSE(slot.inner);

  AnyError general = chain_of(3, CustomError{"Test1"});
  ASSERT_TRUE(find_in_chain(general.cause(), general));
  EXPECT_EQ(general.Error(), "layer layer missing field: Test1");
}

struct Questions {
  int messages = 0;
  int sameness_tests = 0;
};

// Counts what is asked of it: its message, and whether it is the same as
// another error, which it always claims to be.
struct SpyError {
  Questions* asked = nullptr;

  [[nodiscard]] std::string Error() const {
    ++asked->messages;
    return "missing field: Test1";
  }
  template <class Target>
  [[nodiscard]] bool Is(const Target& /*target*/) const {
    ++asked->sameness_tests;
    return true;
  }
};

TEST(FindInChain, NeverAsksForMessagesOrSameness) {
  Questions asked;
  const AnyError chain = chain_of(3, SpyError{&asked});
  asked = Questions{};
  CustomError record{"Test1"};
  SpyError spy{&asked};
  AnyError general;
  EXPECT_FALSE(find_in_chain(chain, record));
  EXPECT_TRUE(find_in_chain(chain, spy));
  EXPECT_NE(first_in_chain<SpyError>(chain), nullptr);
  EXPECT_TRUE(find_in_chain(chain, general));
  EXPECT_EQ(asked.messages, 0);
  EXPECT_EQ(asked.sameness_tests, 0);
}

struct SamenessCase {
  const char* what;
  bool answer;
  bool expected;
};

TEST(IsInChain, AsksEachErrorOrMatchesTheVeryObject) {
  const AnyError test3 = wrap("Test3 %w", CustomError{"Test1"});
  const AnyError test4 = wrap("Test4: %w", test3);
  const AnyError look_alike = wrap("Test3 %w", CustomError{"Test1"});
  const std::vector<SamenessCase> cases = {
      {"a record with the same message", is_in_chain(test4, CustomError{"Test1"}), true},
      {"a twin record with the same message", is_in_chain(test4, CustomError2{"Test1"}), true},
      {"a record with another message", is_in_chain(test4, CustomError{"Test2"}), false},
      {"the very object in the middle", is_in_chain(test4, test3), true},
      {"the very object at the top", is_in_chain(test4, test4), true},
      {"an equal but different wrap", is_in_chain(test4, look_alike), false},
      {"an error above the chain", is_in_chain(test3, test4), false},
      {"no error", is_in_chain(test4, AnyError()), false},
      {"in no chain", is_in_chain(AnyError(), CustomError{"Test1"}), false},
  };
  for (const SamenessCase& c : cases) {
    EXPECT_EQ(c.answer, c.expected) << c.what;
  }
}

// The tree below, marks numbered in the order a walk depth first, in
// pre-order, visits them; a walk breadth first would visit 4 before 2.
//
//   1: wrap of a join
//     join
//       2: wrap of 3
//         3
//       join
//         4
//         Invalid: 5, 6
//       7
AnyError marked_tree(std::vector<int>& visits) {
  const auto mark = [&visits](int number) { return AnyError(Mark{number, &visits}); };
  const AnyError second_branch = join(mark(4), AnyError(Invalid{{mark(5), AnyError(), mark(6)}}));
  return wrap("%w", join(wrap("two: %w", Mark{2, &visits}), second_branch, mark(7)));
}

TEST(Tree, SearchesWalkDepthFirstInPreOrderCausesInOrder) {
  std::vector<int> visits;
  const AnyError tree = marked_tree(visits);
  EXPECT_FALSE(error_chain::is_in_chain(tree, Other{}));
  EXPECT_EQ(visits, (std::vector<int>{2, 4, 5, 6, 7}));
  // The first mark in that order, though 4 is nearer the top than 2.
  const Mark* first = error_chain::first_in_chain<Mark>(tree);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->number, 2);
  EXPECT_NE(error_chain::first_in_chain<Invalid>(tree), nullptr);
  EXPECT_EQ(error_chain::first_in_chain<Other>(tree), nullptr);
}

TEST(Tree, ForEachInChainVisitsEveryErrorOfTheTypeInSearchOrder) {
  std::vector<int> visits;
  const AnyError tree = marked_tree(visits);
  std::vector<int> numbers;
  error_chain::for_each_in_chain<Mark>(
      tree, [&numbers](const Mark& mark) { numbers.push_back(mark.number); });
  EXPECT_EQ(numbers, (std::vector<int>{2, 4, 5, 6, 7}));
  // Every error: the wraps and joins too, each as a handle to the very error.
  std::vector<std::string> lines;
  error_chain::for_each_in_chain<AnyError>(tree, [&lines](const AnyError& error) {
    const std::string rendered = render(error);
    lines.push_back(rendered.substr(0, rendered.find(" at ")));
  });
  EXPECT_EQ(lines,
            (std::vector<std::string>{"%w", "3 errors", "two: %w", "mark 2", "2 errors", "mark 4",
                                      "3 problems", "mark 5", "mark 6", "mark 7"}));
  std::size_t visited = 0;
  error_chain::for_each_in_chain<Other>(tree, [&visited](const Other&) { ++visited; });
  error_chain::for_each_in_chain<Mark>(AnyError(), [&visited](const Mark&) { ++visited; });
  EXPECT_EQ(visited, 0U);
}

// The visitor may drop the caller's last handle to the tree it walks.
TEST(Tree, ForEachInChainKeepsTheTreeWhileItWalks) {
  AnyError tree = join(Other{"x"}, Other{"y"}, Other{"z"});
  std::vector<std::string> seen;
  error_chain::for_each_in_chain<Other>(tree, [&tree, &seen](const Other& other) {
    tree = AnyError();
    seen.push_back(other.text);
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"x", "y", "z"}));
}

TEST(Tree, SameErrorIsFoundInAnyBranch) {
  std::vector<int> visits;
  const AnyError last = Mark{9, &visits};
  const AnyError tree = join(AnyError(Other{}), wrap("a: %w", join(AnyError(Other{}), last)));
  EXPECT_TRUE(error_chain::is_in_chain(tree, last));
  EXPECT_FALSE(error_chain::is_in_chain(last, tree));
}

// An error whose sameness test runs a search of its own through a tree deep
// enough that this search, too, keeps places in the thread's buffer.
struct SearchingMark {
  const AnyError* searched;
  std::size_t* times_asked;
  [[nodiscard]] std::string Error() const { return "asked " + std::to_string(*times_asked); }
  [[nodiscard]] bool Is(const AnyError& target) const {
    ++*times_asked;
    return error_chain::is_in_chain(*searched, target);
  }
};

// The outer search is past its own places when it asks a leaf, and the
// inner one grows the buffer they share: the outer one must still visit
// every leaf, each an error of its own, and then find its target, last in
// its order.
TEST(Tree, ASearchInsideASamenessTestLeavesTheOuterSearchsPlacesAsTheyWere) {
  constexpr std::size_t levels = 100;
  const AnyError searched = testing_chains::nested_joins(3000, AnyError(Other{}));
  std::size_t times_asked = 0;
  AnyError nested = SearchingMark{&searched, &times_asked};
  for (std::size_t level = 0; level < levels; ++level) {
    nested = join(std::move(nested), SearchingMark{&searched, &times_asked});
  }
  const AnyError wanted = Other{};
  const AnyError tree = join(nested, wanted);
  EXPECT_TRUE(error_chain::is_in_chain(tree, wanted));
  EXPECT_EQ(times_asked, levels + 1);
}

// How many marks a search of `tree` for the mark numbered `number` asks
// about, checking that it finds it.
int marks_asked_until(const AnyError& tree, int number) {
  int asked = 0;
  const auto* found =
      error_chain::first_in_chain_if<Mark>(tree, [&asked, number](const Mark& mark) {
        ++asked;
        return mark.number == number;
      });
  EXPECT_TRUE(found != nullptr && found->number == number);
  return asked;
}

// A join of many errors, each held by its maker too, and the same join a
// cause twice: a search asks each error once, in order, past the few shared
// errors that a walk keeps on its own stack.
TEST(Tree, ASearchAsksEachOfManySharedErrorsOnceInOrder) {
  constexpr int count = 10000;
  std::vector<int> visits;
  std::vector<int> in_order(count);
  std::iota(in_order.begin(), in_order.end(), 0);
  std::vector<AnyError> marks;
  marks.reserve(in_order.size());
  for (const int number : in_order) {
    marks.emplace_back(Mark{number, &visits});
  }
  const AnyError wide = join(marks);
  const AnyError tree = join(wide, wrap("again: %w", wide), marks.back());
  EXPECT_FALSE(error_chain::is_in_chain(tree, Other{}));
  EXPECT_EQ(visits, in_order);
  visits.clear();
  EXPECT_TRUE(error_chain::is_in_chain(tree, marks.back()));
  EXPECT_EQ(visits, std::vector<int>(in_order.begin(), in_order.end() - 1));
  EXPECT_EQ(marks_asked_until(tree, count - 1), count);
}

}  // namespace
