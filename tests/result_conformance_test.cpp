// SPDX-License-Identifier: BSL-1.0
// Result against std::expected<T, AnyError>: the traits of every special
// member, what each member does in every pairing of a value and an error
// (with moves that throw), and the members a user of std::expected reaches
// for. Built as C++23, so that where the standard library has <expected>
// the traits are checked against it as well as against the standard's
// stated conditions.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "error_chain/any_error.hpp"
#include "error_chain/find_in_chain.hpp"
#include "error_chain/gtest.hpp"
#include "error_chain/render.hpp"
#include "error_chain/result.hpp"
#include "samples.hpp"

namespace {

using error_chain::AnyError;
using error_chain::Result;
using testing_samples::Failure;
using testing_samples::Pinned;

// ---- traits ----------------------------------------------------------------

struct Frozen {
  // A const member rules out both assignments but leaves copy and move construction. With no
  // initialiser it also rules out default construction, so `Stated` gives true for constructing
  // from another object and false for assigning and swapping.
  const int id;
};
// The copy and move bodies are written out because defaulted ones would be deduced noexcept for an
// empty class, and the checks need a type whose operations exist but may throw.
struct MayThrowOnMove {
  MayThrowOnMove() = default;
  MayThrowOnMove(const MayThrowOnMove& /*other*/) {}  // NOLINT(*-use-equals-default)
  MayThrowOnMove(MayThrowOnMove&& /*other*/) noexcept(false) {}
  MayThrowOnMove& operator=(const MayThrowOnMove& /*other*/) { return *this; }  // NOLINT
  MayThrowOnMove& operator=(MayThrowOnMove&& /*other*/) noexcept(false) { return *this; }
  ~MayThrowOnMove() = default;
};
// With no copy to fall back on, a container that prefers copying over a throwing move has to move
// this type anyway.
struct MoveOnlyMayThrow {
  MoveOnlyMayThrow() = default;
  MoveOnlyMayThrow(const MoveOnlyMayThrow&) = delete;
  MoveOnlyMayThrow(MoveOnlyMayThrow&& /*other*/) noexcept(false) {}
  MoveOnlyMayThrow& operator=(const MoveOnlyMayThrow&) = delete;
  MoveOnlyMayThrow& operator=(MoveOnlyMayThrow&& /*other*/) noexcept(false) { return *this; }
  ~MoveOnlyMayThrow() = default;
};
// Deleted moves are not the same as absent ones: an rvalue of this type picks the deleted member
// and fails to compile. A result around it must instead leave its moving members out, so that an
// rvalue result can still be copied.
struct AssignableOnlyByCopy {
  AssignableOnlyByCopy() = default;
  AssignableOnlyByCopy(const AssignableOnlyByCopy&) = default;
  AssignableOnlyByCopy(AssignableOnlyByCopy&&) = delete;
  AssignableOnlyByCopy& operator=(const AssignableOnlyByCopy&) = default;
  AssignableOnlyByCopy& operator=(AssignableOnlyByCopy&&) = delete;
  ~AssignableOnlyByCopy() = default;
};
// An unrelated aggregate that is no error and makes none of the listed value types, used to show
// that a result does not accept just anything.
struct Config {
  int port = 0;
};

// What the standard states for `std::expected<T, E>` with an `E` like
// `AnyError`, nothrow to copy and move. Where a member's constraints leave it
// out, an rvalue falls back on the copying member, whose `noexcept` the
// standard leaves open: only whether it exists is stated then.
template <class T>
struct Stated {
  static constexpr bool is_void = std::is_void_v<T>;
  static constexpr bool default_constructible = is_void || std::is_default_constructible_v<T>;
  static constexpr bool copy_constructible = is_void || std::is_copy_constructible_v<T>;
  static constexpr bool move_constructor = is_void || std::is_move_constructible_v<T>;
  // For `AssignableOnlyByCopy` the moving constructor is left out but the copying one remains, so
  // an rvalue result still constructs and this is true.
  static constexpr bool move_constructible = move_constructor || copy_constructible;
  // Copy construction is needed as well as assignment, because assigning a value over an error has
  // to construct the value where none existed.
  static constexpr bool copy_assignable =
      is_void || (std::is_copy_assignable_v<T> && std::is_copy_constructible_v<T>);
  static constexpr bool move_assignment =
      is_void || (std::is_move_assignable_v<T> && std::is_move_constructible_v<T>);
  static constexpr bool move_assignable = move_assignment || copy_assignable;
  // Two values can be swapped in place, but a value trading places with an error must be
  // move-constructed on the other side.
  static constexpr bool swap_member =
      is_void || (std::is_swappable_v<T> && std::is_move_constructible_v<T>);
  // Without a swap of its own a type can still go through the generic `std::swap`, which needs
  // move construction and move assignment. `AssignableOnlyByCopy` is swappable by this route, with
  // copies standing in for the moves.
  static constexpr bool swappable = swap_member || (move_constructible && move_assignable);
};

// `Subject` is the type being checked and `T` the value type its expected traits are worked out
// from. The assertions fire when the template is instantiated, so a mismatch stops the build and
// the returned true carries no information.
template <class Subject, class T>
constexpr bool traits_as_stated() {
  using S = Stated<T>;
  static_assert(std::is_default_constructible_v<Subject> == S::default_constructible);
  static_assert(std::is_copy_constructible_v<Subject> == S::copy_constructible);
  static_assert(std::is_move_constructible_v<Subject> == S::move_constructible);
  // Read `!A || B` as "if A then B": the noexcept is checked just where the moving constructor
  // itself takes part, since an rvalue that falls back on copying has no stated answer.
  static_assert(!S::move_constructor ||
                std::is_nothrow_move_constructible_v<Subject> ==
                    (S::is_void || std::is_nothrow_move_constructible_v<T>));
  static_assert(std::is_copy_assignable_v<Subject> == S::copy_assignable);
  static_assert(std::is_move_assignable_v<Subject> == S::move_assignable);
  // Both halves matter because the target may hold a value, which is assigned to, or an error,
  // which makes way for a newly constructed value. `std::pmr::string` constructs from an rvalue
  // without throwing but may throw when assigned, so it must give false here.
  static_assert(!S::move_assignment ||
                std::is_nothrow_move_assignable_v<Subject> ==
                    (S::is_void || (std::is_nothrow_move_assignable_v<T> &&
                                    std::is_nothrow_move_constructible_v<T>)));
  static_assert(std::is_swappable_v<Subject> == S::swappable);
  static_assert(!S::swap_member || std::is_nothrow_swappable_v<Subject> ==
                                       (S::is_void || (std::is_nothrow_swappable_v<T> &&
                                                       std::is_nothrow_move_constructible_v<T>)));
  static_assert(!S::is_void || std::is_nothrow_constructible_v<Subject, std::in_place_t>);
  // Construction and conversion are checked separately, since an explicit constructor would pass
  // the conversion check and still accept the wrong type.
  static_assert(!std::is_constructible_v<Subject, Config>);
  static_assert(!std::is_convertible_v<Config, Subject>);
  return true;
}

#if __cpp_lib_expected >= 202202L
// Every trait of the special members, as `std::expected<T, AnyError>` has it.
template <class T>
constexpr bool traits_as_expected() {
  using R = Result<T>;
  using E = std::expected<T, AnyError>;
  static_assert(std::is_default_constructible_v<R> == std::is_default_constructible_v<E>);
  // The nothrow answers for default construction and copying are compared here although `Stated`
  // says nothing about them, so agreement with the library at hand is the stricter of the two
  // checks.
  static_assert(std::is_nothrow_default_constructible_v<R> ==
                std::is_nothrow_default_constructible_v<E>);
  static_assert(std::is_copy_constructible_v<R> == std::is_copy_constructible_v<E>);
  static_assert(std::is_nothrow_copy_constructible_v<R> == std::is_nothrow_copy_constructible_v<E>);
  static_assert(std::is_move_constructible_v<R> == std::is_move_constructible_v<E>);
  static_assert(std::is_nothrow_move_constructible_v<R> == std::is_nothrow_move_constructible_v<E>);
  static_assert(std::is_copy_assignable_v<R> == std::is_copy_assignable_v<E>);
  static_assert(std::is_nothrow_copy_assignable_v<R> == std::is_nothrow_copy_assignable_v<E>);
  static_assert(std::is_move_assignable_v<R> == std::is_move_assignable_v<E>);
  static_assert(std::is_nothrow_move_assignable_v<R> == std::is_nothrow_move_assignable_v<E>);
  static_assert(std::is_swappable_v<R> == std::is_swappable_v<E>);
  static_assert(std::is_nothrow_swappable_v<R> == std::is_nothrow_swappable_v<E>);
  static_assert(std::is_nothrow_destructible_v<R> == std::is_nothrow_destructible_v<E>);
  // The in-place constructor without arguments is compared for void alone; with other value types
  // its noexcept is not looked at.
  static_assert(!std::is_void_v<T> || std::is_nothrow_constructible_v<R, std::in_place_t> ==
                                          std::is_nothrow_constructible_v<E, std::in_place_t>);
  return true;
}
#else
template <class T>
constexpr bool traits_as_expected() {
  // Stands in where the library has no `<expected>`, so that `all_traits_hold` can call it for
  // each type without a condition of its own.
  return true;
}
#endif

template <class... Types>
constexpr bool all_traits_hold() {
  // Folds both checks over the list of types. Naming the calls instantiates them, which is what
  // runs their assertions.
  return ((traits_as_stated<Result<Types>, Types>() && traits_as_expected<Types>()) && ...);
}
// The types are picked so that the conditions come apart: no value at all, copyable, move-only,
// not assignable, throwing moves, and moves that throw on assignment but not on construction. A
// new special case in the result type should get a type here that reaches it.
static_assert(all_traits_hold<void, int, std::string, std::unique_ptr<int>, Frozen, MayThrowOnMove,
                              MoveOnlyMayThrow, Pinned, AssignableOnlyByCopy, std::pmr::string,
                              std::vector<int>>());

// Conversions that the standard allows, and only those.
static_assert(!std::is_convertible_v<Config, AnyError>);
// If a result could turn into an error, returning one where an error is wanted would compile and
// hide the value or error inside it.
static_assert(!std::is_convertible_v<Result<int>, AnyError>);
static_assert(std::is_convertible_v<Failure, AnyError>);
// The source is a const lvalue, so this asks for the copying conversion rather than the moving
// one.
static_assert(std::is_convertible_v<const Result<int>&, Result<std::int64_t>>);
static_assert(std::is_convertible_v<Result<const char*>, Result<std::string>>);
static_assert(std::is_constructible_v<Result<std::string_view>, Result<std::string>>);
// The conversion between results is implicit exactly when the one between their values is; the two
// negations just compare both answers.
static_assert(!std::is_convertible_v<Result<std::string>, Result<std::string_view>> ==
              !std::is_convertible_v<std::string, std::string_view>);
// A vector is made from a size by an explicit constructor, so the results convert when asked to by
// name but not silently.
static_assert(std::is_constructible_v<Result<std::vector<int>>, Result<std::size_t>> &&
              !std::is_convertible_v<Result<std::size_t>, Result<std::vector<int>>>);
static_assert(!std::is_constructible_v<Result<int>, Result<std::string>>);
// This is what lets a function with a result type simply return an error, as `make` does below.
static_assert(std::is_convertible_v<Failure, Result<int>> &&
              std::is_convertible_v<AnyError, Result<void>>);

// ---- lifecycle -------------------------------------------------------------

// Counts its live objects, catches a destruction of one that is not alive,
// and throws from a copy or move while `throws` is set.
// NOLINTBEGIN(bugprone-exception-escape): it throws from its moves on purpose
class Tracked {
 public:
  // Shared by the tests that use this class, so each has to bring it back to zero before the next
  // one starts.
  static inline int live = 0;         // NOLINT(*-avoid-non-const-global-variables)
  static inline bool throws = false;  // NOLINT(*-avoid-non-const-global-variables)

  explicit Tracked(int number) noexcept : number_(number) { ++live; }
  Tracked(const Tracked& other) : number_(other.number_) {
    // Throwing comes before the count goes up. An object whose constructor throws is never
    // destroyed, so counting it first would leave `live` one too high for good.
    throw_if_asked();
    ++live;
  }
  Tracked(Tracked&& other) noexcept(false) : number_(std::exchange(other.number_, -1)) {
    if (throws) {
      // The initialiser has already put -1 into the source by now, so its number is put back
      // before throwing. A source holding 2 still holds 2 after a failed move, which the throwing
      // tests rely on to see that nothing was lost.
      other.number_ = number_;
      throw std::runtime_error("move");
    }
    ++live;
  }
  Tracked& operator=(const Tracked& other) {
    // Throws before anything is written, so a failed assignment leaves the target's number as it
    // was.
    throw_if_asked();
    if (this != &other) {
      number_ = other.number_;
    }
    return *this;
  }
  Tracked& operator=(Tracked&& other) noexcept(false) {
    throw_if_asked();
    // Moving an object onto itself keeps its number: -1 is stored first, then the old number is
    // written back over it.
    number_ = std::exchange(other.number_, -1);
    return *this;
  }
  ~Tracked() {
    EXPECT_EQ(alive_, kAlive) << "destroyed twice, or never made";
    alive_ = 0;
    --live;
  }
  [[nodiscard]] int number() const { return number_; }
  // Throws before either number changes, so a failed swap of two values leaves both sides intact.
  // Lookup by argument finds this overload, which avoids the three moves of the generic swap.
  friend void swap(Tracked& left, Tracked& right) {
    throw_if_asked();
    std::swap(left.number_, right.number_);
  }

 private:
  static void throw_if_asked() {
    if (throws) {
      throw std::runtime_error("copy");
    }
  }
  static constexpr int kAlive = 0x600d;
  int number_;
  // The initialiser marks an object in whichever constructor makes it, and the destructor expects
  // to find the mark before clearing it.
  int alive_ = kAlive;
};
// NOLINTEND(bugprone-exception-escape)

// What a `Result<Tracked>` holds, as text: the value's number or the message.
std::string held(const Result<Tracked>& result) {
  return result.has_value() ? std::to_string(result->number()) : result.error().Error();
}

// The number identifies the object in either state, so a test can tell which side a value or an
// error came from.
Result<Tracked> make(bool value, int number) {
  if (value) {
    return Result<Tracked>(std::in_place, number);
  }
  return Failure{std::to_string(number)};
}

std::string expected_text(bool value, int number) {
  // For example, (true, 2) gives "2" and (false, 1) gives "failure: 1", the same texts that `held`
  // reads out of a result.
  return value ? std::to_string(number) : "failure: " + std::to_string(number);
}

// The pair says whether the left and the right result hold a value, in that order. For assignments
// the left is the target and the right the source.
class Lifecycle : public testing::TestWithParam<std::pair<bool, bool>> {
 protected:
  // Runs after the locals of the test body are gone, so any object still counted was leaked.
  // Clearing the flag keeps a failed test from making the next one throw.
  void TearDown() override {
    Tracked::throws = false;
    EXPECT_EQ(Tracked::live, 0) << "objects leaked or destroyed twice";
  }
};

TEST_P(Lifecycle, CopiesMovesAndAssignmentsHoldWhatTheSourceHeld) {
  const auto [left_value, right_value] = GetParam();
  {
    const Result<Tracked> source = make(right_value, 2);
    const Result<Tracked> copy = source;  // NOLINT(performance-unnecessary-copy-initialization)
    EXPECT_EQ(held(copy), expected_text(right_value, 2));
    // Starts with number 1 while the source has 2, so a target that kept its old content would
    // show. With the pair (true, false) it goes from "1" to "failure: 2".
    Result<Tracked> target = make(left_value, 1);
    target = source;
    EXPECT_EQ(held(target), expected_text(right_value, 2));
    Result<Tracked> moved_into = make(left_value, 1);
    moved_into = std::move(target);
    EXPECT_EQ(held(moved_into), expected_text(right_value, 2));
    // By now the content has been through a copy assignment, a move assignment and this move
    // construction, so a loss at any of these steps would show in the text.
    Result<Tracked> constructed(std::move(moved_into));
    EXPECT_EQ(held(constructed), expected_text(right_value, 2));
  }
}

TEST_P(Lifecycle, SwapExchangesAndEmplaceReplaces) {
  const auto [left_value, right_value] = GetParam();
  Result<Tracked> left = make(left_value, 1);
  Result<Tracked> right = make(right_value, 2);
  // The unqualified call tests the free function, and the member call after it swaps back, so both
  // forms are covered from the same start.
  swap(left, right);
  EXPECT_EQ(held(left), expected_text(right_value, 2));
  EXPECT_EQ(held(right), expected_text(left_value, 1));
  left.swap(right);
  EXPECT_EQ(held(left), expected_text(left_value, 1));
  // At this point `left` again holds what it started with, so `emplace` is tried over a value in
  // two of the pairs and over an error in the other two. It returns a reference to the new value.
  EXPECT_EQ(left.emplace(3).number(), 3);
  EXPECT_EQ(held(left), "3");
}

// A throwing copy or move changes nothing where the standard gives the
// strong guarantee: a value replacing an error, and a value and an error
// trading places; and never loses an error.

// Whether `operation` throws, with every copy and move of a `Tracked` made to.
template <class Operation>
bool throws_when_tracked_does(Operation operation) {
  // The flag is on just while the operation runs. The operands must be built beforehand, or making
  // them could throw instead of the step under test.
  Tracked::throws = true;
  bool threw = false;
  try {
    operation();
  } catch (const std::runtime_error&) {
    threw = true;
  }
  // Reached after a normal return or a caught `std::runtime_error`. Another exception type would
  // pass through with the flag still set, and the fixture's teardown clears it then.
  Tracked::throws = false;
  return threw;
}

TEST_P(Lifecycle, AThrowingCopyAssignmentLosesNothing) {
  const auto [left_value, right_value] = GetParam();
  Result<Tracked> left = make(left_value, 1);
  const Result<Tracked> right = make(right_value, 2);
  // Only a value touches a throwing copy.
  const bool threw = throws_when_tracked_does([&] { left = right; });
  EXPECT_EQ(threw, right_value);
  // With (false, true) the copy of the value throws and the left must still read "failure: 1", so
  // the old error may not be given up before the new value exists. With (true, false) no value is
  // copied and the left becomes "failure: 2".
  EXPECT_EQ(held(left), threw ? expected_text(left_value, 1) : expected_text(false, 2));
  EXPECT_EQ(held(right), expected_text(right_value, 2));
}

TEST_P(Lifecycle, AThrowingMoveAssignmentLosesNothing) {
  const auto [left_value, right_value] = GetParam();
  Result<Tracked> left = make(left_value, 1);
  Result<Tracked> right = make(right_value, 2);
  // Only a value touches a throwing move; an error moves whatever happens.
  const bool threw = throws_when_tracked_does([&] { left = std::move(right); });
  EXPECT_EQ(threw, right_value);
  EXPECT_EQ(held(left), threw ? expected_text(left_value, 1) : expected_text(false, 2));
  // The source is looked at just after a throw, when its value must still be 2. After a successful
  // move it is a moved-from error whose text is different, which a later test covers.
  if (threw) {
    EXPECT_EQ(held(right), expected_text(true, 2));  // NOLINT(bugprone-use-after-move)
  }
}

TEST_P(Lifecycle, AThrowingSwapLosesNothing) {
  const auto [left_value, right_value] = GetParam();
  Result<Tracked> left = make(left_value, 1);
  Result<Tracked> right = make(right_value, 2);
  const bool threw = throws_when_tracked_does([&] { swap(left, right); });
  // Two values meet the throwing swap, and a value facing an error has to be moved across, so a
  // single value on either side is enough to throw. Two errors trade places without touching a
  // `Tracked`.
  EXPECT_EQ(threw, left_value || right_value);
  EXPECT_EQ(held(left), threw ? expected_text(left_value, 1) : expected_text(false, 2));
  // Both sides are checked because the mixed case moves in two steps: a throw in between must not
  // leave one side changed or its error dropped.
  EXPECT_EQ(held(right), threw ? expected_text(right_value, 2) : expected_text(false, 1));
}

INSTANTIATE_TEST_SUITE_P(StatePairs, Lifecycle,
                         testing::Values(std::pair{true, true}, std::pair{true, false},
                                         std::pair{false, true}, std::pair{false, false}),
                         [](const testing::TestParamInfo<std::pair<bool, bool>>& pair) {
                           // Gives names such as "value_from_error" for {true, false}. They have
                           // to be unique and made of letters, digits and underscores to be
                           // accepted as test names.
                           return std::string(pair.param.first ? "value" : "error") + "_from_" +
                                  (pair.param.second ? "value" : "error");
                         });

TEST(ResultLifecycle, AVectorOfMoveOnlyResultsGrowsKeepingEach) {
  std::vector<Result<std::unique_ptr<Tracked>>> all;
  for (int number = 0; number < 100; ++number) {
    // Mixing in an error at each third number makes growth relocate both states; a hundred
    // elements force the vector to reallocate several times.
    if (number % 3 == 0) {
      all.emplace_back(Failure{std::to_string(number)});
    } else {
      all.emplace_back(std::make_unique<Tracked>(number));
    }
  }
  for (int number = 0; number < 100; ++number) {
    const auto& result = all[static_cast<std::size_t>(number)];
    EXPECT_EQ(result ? std::to_string((*result)->number()) : result.error().Error(),
              expected_text(number % 3 != 0, number));
  }
  all.clear();
  // This test does not use the fixture, so it checks for leaks itself once the vector has been
  // emptied.
  EXPECT_EQ(Tracked::live, 0);
}

// Its move may throw and it has no copy: growing moves it all the same.
TEST(ResultLifecycle, AVectorOfResultsWhoseMoveMayThrowGrows) {
  std::vector<Result<MoveOnlyMayThrow>> throwing;
  for (int number = 0; number < 100; ++number) {
    throwing.emplace_back(std::in_place);  // NOLINT(performance-inefficient-vector-operation)
  }
  EXPECT_EQ(throwing.size(), 100U);
}

// A move assignment whose value's own assignment throws reports it to the
// caller, instead of ending the program through a noexcept it broke.
TEST(ResultLifecycle, AMoveAssignmentThatThrowsReachesTheCaller) {
  static_assert(!std::is_nothrow_move_assignable_v<Result<std::pmr::string>>);
  std::pmr::monotonic_buffer_resource roomy;
  // The resources are declared before the strings that use them, so they are destroyed after them.
  std::array<std::byte, 64> tiny_buffer{};
  // Once the 64 bytes are used up this resource turns to the null resource, which throws
  // `std::bad_alloc`, so the failure comes at a known place without exhausting real memory.
  std::pmr::monotonic_buffer_resource tiny(tiny_buffer.data(), tiny_buffer.size(),
                                           std::pmr::null_memory_resource());
  Result<std::pmr::string> source(std::in_place, std::size_t{200}, 's', &roomy);
  Result<std::pmr::string> target(std::in_place, "t", &tiny);
  // The two strings use different resources, and a polymorphic allocator does not travel with an
  // assignment, so the target cannot take over the source's buffer. It has to fit 200 characters
  // into the 64-byte resource and fails.
  EXPECT_THROW(target = std::move(source), std::bad_alloc);
  EXPECT_EQ(*target, "t");
}

// ---- moved-from results ----------------------------------------------------

Result<void> passes_on(Result<void>& step) {
  // Leaves the function with the step's error if it has one. The success below is reached just
  // when the step holds none, so a moved-from failure that looked like success would show up here.
  ERROR_CHAIN_TRY(step);
  return {};
}

// NOLINTBEGIN(bugprone-use-after-move,hicpp-invalid-access-moved): the point of the test
TEST(ResultMovedFrom, NeverReportsSuccessAndStillGivesAnError) {
  Result<void> failed = Failure{"v"};
  const Result<void> taker = std::move(failed);
  EXPECT_THAT(taker, error_chain::HasMessage("failure: v"));
  // The emptied result must stay a failure: a void result has no value to look at, so reading it
  // as success would silently turn a failed step into a finished one.
  EXPECT_FALSE(failed.has_value());
  EXPECT_THAT(failed.error().Error(), testing::HasSubstr("moved to another Result"));
  EXPECT_THAT(passes_on(failed), error_chain::HasMessage(testing::HasSubstr("moved")));

  Result<int> number = Failure{"n"};
  Result<int> assigned_to = 1;
  assigned_to = std::move(number);
  EXPECT_FALSE(number.has_value());
  EXPECT_THAT(number.error().Error(), testing::HasSubstr("moved to another Result"));
  // Takes the error straight out of an rvalue result instead of moving the whole result, and must
  // leave it in the failed state just the same.
  const AnyError taken = std::move(assigned_to).error();
  EXPECT_EQ(taken.Error(), "failure: n");
  EXPECT_FALSE(assigned_to.has_value());

  // A value moved from stays a value, as std::expected's does.
  Result<std::string> text = "moved";
  const Result<std::string> other = std::move(text);
  // Just the state is checked, since the text left in a moved-from string is unspecified.
  EXPECT_TRUE(text.has_value());
}
// NOLINTEND(bugprone-use-after-move,hicpp-invalid-access-moved)

// ---- members ---------------------------------------------------------------

TEST(ResultMembers, ConvertFromAResultOfAnotherType) {
  const Result<int> number = 7;
  const Result<std::int64_t> widened = number;
  EXPECT_EQ(*widened, std::int64_t{7});
  const Result<int> failed = Failure{"c"};
  const Result<double> converted = failed;
  // Errors compare by identity, so this shows that the conversion carries the same error over
  // instead of making a new one with equal text.
  EXPECT_EQ(converted.error(), failed.error());
  // Direct initialisation is required here because the vector's constructor from a size is
  // explicit. The 3 is taken as a length, giving three elements.
  const Result<std::vector<int>> sized(Result<std::size_t>(3));
  EXPECT_EQ(sized->size(), 3U);
  // bool is made from a Result's value, not from whether it holds one.
  const Result<bool> truth = Result<int>(0);
  EXPECT_FALSE(*truth);
}

TEST(ResultMembers, AssignAValueAndBuildInPlace) {
  Result<std::string> text = Failure{"a"};
  // A view becomes a string by an explicit constructor, so this works just if the assignment
  // accepts types that do not convert on their own. It starts from an error and so constructs the
  // string; the next assignment finds a value in place.
  text = std::string_view("from a view");
  EXPECT_EQ(*text, "from a view");
  text = "from a literal";
  EXPECT_EQ(*text, "from a literal");

  // A braced list has no type that a forwarding parameter could deduce, so this needs a
  // constructor taking an initialiser list.
  const Result<std::vector<int>> listed(std::in_place, {1, 2, 3});
  EXPECT_THAT(*listed, testing::ElementsAre(1, 2, 3));

  Result<void> done(std::in_place);
  EXPECT_TRUE(done.has_value());
  *done;
  Result<void> failed = Failure{"v"};
  static_cast<void>(failed.has_value());
  // Without a value to build, this just drops the error and leaves success.
  failed.emplace();
  EXPECT_TRUE(failed.has_value());

  // A value made by transform in place need not be movable.
  const Result<Pinned> pinned = Result<int>(4).transform([](int number) { return Pinned(number); });
  EXPECT_EQ(pinned->number, 4);
}

TEST(ResultMembers, CompareValuesAndErrorsByIdentity) {
  const Result<int> three = 3;
  const AnyError error = Failure{"x"};
  const Result<int> failed = error;
  EXPECT_TRUE(three == 3);
  EXPECT_TRUE(3 == three);
  EXPECT_TRUE(three != 4);
  EXPECT_TRUE(three == Result<std::int64_t>(3));
  // A value and an error are unequal whatever they contain.
  EXPECT_FALSE(three == failed);
  // `failed` was made from `error`, and copies of one error count as the same error. That still
  // holds below, where the two results have different value types.
  EXPECT_TRUE(failed == error);
  EXPECT_TRUE(failed == Result<std::int64_t>(error));
  // The same message is still another error.
  EXPECT_FALSE(failed == Result<int>(Failure{"x"}));
  // Two void successes have nothing to differ in, however they were made.
  EXPECT_TRUE(Result<void>() == Result<void>(std::in_place));
  EXPECT_FALSE(Result<void>() == Result<void>(error));
}

// A const rvalue cannot be moved from, which is what the test shows.
// NOLINTBEGIN(bugprone-use-after-move,hicpp-invalid-access-moved,*-move-const-arg)
TEST(ResultMembers, ConstRvaluesAndErrorOr) {
  const Result<std::string> text = "kept";
  EXPECT_EQ(std::move(text).value(), "kept");
  EXPECT_EQ(*std::move(text), "kept");
  // The fallback is returned because there is no error to give; with `failed` below, the stored
  // error wins and the fallback is ignored.
  EXPECT_EQ(text.error_or(Failure{"none"}).Error(), "failure: none");
  const Result<int> failed = Failure{"o"};
  EXPECT_EQ(std::move(failed).error(), failed.error());
  EXPECT_EQ(failed.error_or(Failure{"none"}), failed.error());
  // The function is not called on a failure, and the same error, not a copy of its text, comes
  // through.
  EXPECT_EQ(std::move(failed).transform([](int number) { return number; }).error(), failed.error());
}
// NOLINTEND(bugprone-use-after-move,hicpp-invalid-access-moved,*-move-const-arg)

TEST(ResultMembers, TransformErrorRecordsTheCallersLine) {
  const Result<int> failed = Failure{"t"};
  // The next statement has to stay directly below and on a single line, or the recorded line
  // number will no longer match.
  const int line = __LINE__ + 1;
  const Result<int> renamed = failed.transform_error([](const AnyError&) { return Failure{"r"}; });
  EXPECT_EQ(renamed.error().location().line(), static_cast<unsigned>(line));
  // Just the end of the path is compared, since the part before it depends on how the compiler was
  // given the file.
  EXPECT_THAT(renamed.error().location().file(), testing::EndsWith("result_conformance_test.cpp"));
}

// A value that hides its address-of operator.
struct NoAddress {
  int number = 0;
  // Any `&value` inside the result's arrow operator would fail to compile with this type, so the
  // address must be taken with `std::addressof`.
  void operator&() const = delete;  // NOLINT(google-runtime-operator): the point of it
};

TEST(ResultMembers, ArrowReachesAValueWithoutOperatorAddressOf) {
  Result<NoAddress> held(std::in_place, NoAddress{5});
  EXPECT_EQ(held->number, 5);
}

#if __cpp_lib_expected >= 202202L
TEST(ResultMembers, ConvertToAndFromStdExpected) {
  std::expected<int, AnyError> expected = 4;
  // Copy initialisation from an lvalue, so the conversion must be implicit and must leave
  // `expected` usable.
  const Result<int> from_value = expected;
  EXPECT_EQ(*from_value, 4);
  const AnyError error = Failure{"x"};
  const Result<int> from_error = std::expected<int, AnyError>(std::unexpect, error);
  // Comparing by identity shows that the error crosses over as itself, keeping more than its
  // message; the same is asked of the way back.
  EXPECT_EQ(from_error.error(), error);
  const std::expected<int, AnyError> back = Result<int>(error);
  EXPECT_EQ(back.error(), error);
  const std::expected<void, AnyError> done = Result<void>();
  EXPECT_TRUE(done.has_value());
}
#endif

}  // namespace
