// SPDX-License-Identifier: BSL-1.0
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "chain_of.hpp"
#include "error_chain/any_error.hpp"
#include "error_chain/find_in_chain.hpp"
#include "error_chain/join.hpp"
#include "error_chain/wrap.hpp"
#include "field_errors.hpp"

namespace {

using error_chain::AnyError;
using error_chain::find_in_chain;
using error_chain::first_in_chain;
using error_chain::is_in_chain;
using error_chain::wrap;
using field_errors::CustomError;
using field_errors::CustomError2;
using testing_chains::chain_of;

// An error of the user's that continues the chain: a file and why it failed.
struct FileError {
  std::string path;
  // Held by value, so the file error shares ownership of the chain below it, and the reference
  // that `cause()` gives lasts as long as this object.
  AnyError reason;

  [[nodiscard]] std::string Error() const {
    return error_chain::format("%s: %s", path, reason.Error());
  }
  // This method is what makes the type a link: a search goes on from here into `reason`. Without
  // it, the record under a `FileError` would not be found.
  [[nodiscard]] const AnyError& cause() const { return reason; }
};

TEST(Wrap, PutsTheOperandMessageInPlaceOfTheDirective) {
  const AnyError test3 = wrap("Test3 %w", CustomError{"Test1"});
  const AnyError test4 = wrap("Test4: %w", test3);
  EXPECT_EQ(test3.Error(), "Test3 missing field: Test1");
  EXPECT_EQ(test4.Error(), "Test4: Test3 missing field: Test1");
  // The operand's own text is not read for directives: its "%w" comes out as it went in, while
  // "%%" in the format becomes a single percent sign.
  EXPECT_EQ(wrap("%w (100%%)", CustomError2{"%w"}).Error(), "missing field: %w (100%)");
}

TEST(Wrap, FillsContextOperandsAroundTheCause) {
  // The path contains a directive of its own, to show that an operand's text is copied and takes
  // no further operand.
  const std::string path = "config/%s.toml";
  const AnyError read = wrap("reading %s (attempt %d of %d): %w", path, 2, 3, CustomError{"Test1"});
  EXPECT_EQ(read.Error(), "reading config/%s.toml (attempt 2 of 3): missing field: Test1");
  const AnyError after = wrap("[%w] after %d tries, in %s", read, -1, std::string_view("sync"));
  EXPECT_EQ(
      after.Error(),
      "[reading config/%s.toml (attempt 2 of 3): missing field: Test1] after -1 tries, in sync");
  EXPECT_EQ(after.cause(), read);
  // Hexadecimal operands, from a format planned when compiled and from one
  // with too many directives to plan, which is read when it is wrapped.
  EXPECT_EQ(wrap("code %x (%d): %w", 0x2A, 42, read).Error(), "code 2a (42): " + read.Error());
  // Negative numbers keep their sign in hexadecimal: -10 becomes "-a", not the bits of its two's
  // complement. The unsigned 255 becomes "ff".
  EXPECT_EQ(wrap("%x %x %d %x %x: %w", 10, -10, 10, 255U, 0, read).Error(),
            "a -a 10 ff 0: " + read.Error());
}

TEST(Wrap, CopiesARecordOperand) {
  CustomError record{"Test1"};
  const AnyError wrapped = wrap("Test3 %w", record);
  // Changed after the wrap, so that a chain that only referred to `record` would now show
  // "Changed".
  record.fieldName = "Changed";

  // Starts with another value, so a search that answers true without writing to its slot fails the
  // next check.
  CustomError found{"Other"};
  ASSERT_TRUE(find_in_chain(wrapped, found));
  EXPECT_EQ(found, CustomError{"Test1"});
  EXPECT_EQ(wrapped.cause().Error(), "missing field: Test1");
  EXPECT_EQ(wrapped.Error(), "Test3 missing field: Test1");
}

TEST(Wrap, SharesAnExistingErrorAndKeepsItWhenTheVariableIsReassigned) {
  AnyError test3 = wrap("Test3 %w", CustomError{"Test1"});
  const AnyError test4 = wrap("Test4: %w", test3);
  // Errors compare by identity, not by text: `test4` shares the object in `test3`, while a second
  // wrap with the very same message is unequal to it.
  EXPECT_EQ(test4.cause(), test3);
  EXPECT_NE(test4.cause(), wrap("Test3 %w", CustomError{"Test1"}));

  const AnyError held_before = test3;
  // Replaces only what this variable holds. The old object lives on through `test4` and
  // `held_before`, so the cause is still equal to the latter.
  test3 = CustomError2{"Elsewhere"};
  EXPECT_EQ(test4.cause(), held_before);
  EXPECT_EQ(test4.Error(), "Test4: Test3 missing field: Test1");
  CustomError found;
  EXPECT_TRUE(find_in_chain(test4, found));
}

TEST(Wrap, OfNoErrorIsNoError) {
  EXPECT_FALSE(wrap("nothing: %w", AnyError()));
  // A join of two empty errors is itself empty, so wrapping it gives no error either, whatever the
  // other operands are.
  EXPECT_FALSE(wrap("row %d: %w", 3, error_chain::join(std::vector<AnyError>(2))));
  // A plain value is always an error, also beside an empty one.
  const AnyError beside = wrap("%w and %w", AnyError(), CustomError{"Test1"});
  ASSERT_TRUE(beside);
  EXPECT_EQ(beside.Error(), " and missing field: Test1");
}

TEST(Wrap, RecordsWhereEachLayerWasMade) {
  // The two declarations must follow directly, one line each: the checks below count them as `line
  // + 1` and `line + 2`, so a line put in between fails the test.
  const int line = __LINE__;
  const AnyError record = CustomError{"Test1"};
  const AnyError wrapped = wrap("Test3 %w", record);
  EXPECT_EQ(record.location().line(), line + 1);
  EXPECT_EQ(wrapped.location().line(), line + 2);
  // Only the end of the path is compared, as what comes before it depends on how the build names
  // its sources.
  EXPECT_TRUE(wrapped.location().file().ends_with("chain_test.cpp"));
  EXPECT_FALSE(AnyError().location().known());
}

TEST(AnyError, HoldsNoneUntilGivenAnError) {
  const AnyError none;
  EXPECT_FALSE(none);
  EXPECT_EQ(none.Error(), "");
  EXPECT_EQ(none, AnyError());

  const AnyError record = CustomError{"Test1"};
  EXPECT_TRUE(record);
  EXPECT_EQ(record.Error(), "missing field: Test1");
  EXPECT_FALSE(record.cause());
  // Constructing from an `AnyError` copies the handle and adds no layer, so both are the same
  // object.
  EXPECT_EQ(AnyError(record), record);
}

TEST(AnyError, AssigningAnErrorThatTheOldOneHoldsKeepsIt) {
  // `chain` alone owns its layers, so the assignment below must take hold of the cause before it
  // lets the old top go; the other order could destroy what is being assigned. Three layers become
  // two.
  AnyError chain = chain_of(3, CustomError{"Test1"});
  chain = chain.cause();
  EXPECT_EQ(chain.Error(), "layer layer missing field: Test1");
  AnyError moved = chain_of(2, CustomError{"Test1"});
  // Steps down two layers in one assignment, so the bottom record must outlive both wraps that
  // held it.
  moved = moved.cause().cause();
  EXPECT_EQ(moved.Error(), "missing field: Test1");
}

// Whether any copy of a value made with a token is still alive.
struct Alive {
  // A weak pointer watches the token without prolonging its life, so asking does not change the
  // answer.
  std::weak_ptr<int> token;
  [[nodiscard]] bool operator()() const { return !token.expired(); }
};

// A user error that continues the chain and shows when the last copy of it
// is gone.
struct Probe {
  // Copies of a probe share one token, so it expires only with the last of them. A moved-from
  // probe has given its token away and no longer counts.
  std::shared_ptr<int> token = std::make_shared<int>();
  AnyError reason;
  std::string name = "probe";

  [[nodiscard]] std::string Error() const { return name; }
  [[nodiscard]] const AnyError& cause() const { return reason; }
  [[nodiscard]] Alive alive() const { return Alive{token}; }
};

TEST(AnyError, AHeldCauseKeepsAliveOnlyItselfAndWhatLiesBelow) {
  Probe bottom;
  const Alive bottom_alive = bottom.alive();
  Probe middle{std::make_shared<int>(), wrap("low %w", std::move(bottom))};
  const Alive middle_alive = middle.alive();
  // The moves matter here and above: a copy left in `middle` would keep its own token and its
  // `reason` alive, and the checks after the chain is dropped would say nothing about the chain.
  AnyError chain = wrap("top %w", std::move(middle));

  // The first `cause()` is the middle probe, the second its `reason`, the "low" wrap. Holding that
  // must not hold the two layers above it.
  const AnyError low = chain.cause().cause();
  ASSERT_EQ(low.Error(), "low probe");
  chain = AnyError();
  EXPECT_FALSE(middle_alive());
  EXPECT_TRUE(bottom_alive());
  EXPECT_EQ(low.Error(), "low probe");
}

TEST(UserErrorsWithACause, ContinueTheChain) {
  // Four links: the "sync" wrap, the `FileError`, the "parse" wrap and the record. The search has
  // to cross the user's type to reach the last.
  const AnyError chain =
      wrap("sync: %w", FileError{"a.toml", wrap("parse: %w", CustomError{"Test1"})});
  EXPECT_EQ(chain.Error(), "sync: a.toml: parse: missing field: Test1");

  CustomError record;
  ASSERT_TRUE(find_in_chain(chain, record));
  EXPECT_EQ(record, CustomError{"Test1"});
  // Points into the chain itself, so it is valid only while something holds that error, as `chain`
  // does here.
  const auto* file = first_in_chain<FileError>(chain);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->path, "a.toml");
  EXPECT_EQ(chain.cause().cause(), file->reason);
  EXPECT_EQ(first_in_chain<CustomError2>(chain), nullptr);
}

// The predicate is asked about the errors of its type alone, in search
// order, until one answers true: a look-alike type with the same message is
// never offered to it.
TEST(FirstInChainIf, GivesTheFirstErrorOfTheTypeThatThePredicateWants) {
  const AnyError chain = wrap("outer %w", CustomError{"Test1"});
  // Searched depth first, in the order of the operands: Test2, the "outer" wrap, Test1 below it,
  // then Test3. Test2 is a `CustomError2`, so the predicate sees only Test1 and Test3.
  const AnyError tree = error_chain::join(CustomError2{"Test2"}, chain, CustomError{"Test3"});
  std::vector<std::string> asked;
  // Makes a predicate that notes each field name it is offered before it answers, so `asked` shows
  // both which errors were offered and in what order.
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
  // No `CustomError` is named Test2, so both are asked and turned down, and the search ends with a
  // null pointer.
  EXPECT_EQ(error_chain::first_in_chain_if<CustomError>(tree, named("Test2")), nullptr);
  EXPECT_EQ(asked, (std::vector<std::string>{"Test1", "Test3"}));
  // A const type is searched like the plain one and gives the same address.
  EXPECT_EQ(error_chain::first_in_chain_if<const CustomError>(chain, named("Test1")),
            first_in_chain<CustomError>(chain));
}

// An error that owns what cannot be copied.
struct HandleError {
  // Makes the type move-only, so it can enter a chain only by being moved. `Error()` dereferences
  // it and needs it non-null.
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

  // Shares the same object, so `found` must stay valid when `chain` is emptied: its life hangs on
  // the error, not on the variable it was found through.
  const AnyError kept = chain;
  chain = AnyError();
  EXPECT_EQ(first_in_chain<HandleError>(kept), found);
  EXPECT_EQ(*found->handle, 7);
  const AnyError direct = HandleError{std::make_unique<int>(8)};
  EXPECT_EQ(*first_in_chain<HandleError>(direct)->handle, 8);
}

TEST(FindInChain, FindsTheRecordOfTheExactTypeAtAnyDepth) {
  // 0 searches the bare record, with no wrap around it; the larger depths make the walk pass many
  // layers first.
  for (const int layers : {0, 1, 2, 3, 16, 64}) {
    const AnyError chain = chain_of(layers, CustomError{"Test1"});
    CustomError found{"Other"};
    CustomError2 twin{"Keep"};
    EXPECT_TRUE(find_in_chain(chain, found)) << layers;
    EXPECT_EQ(found, CustomError{"Test1"}) << layers;
    EXPECT_FALSE(find_in_chain(chain, twin)) << layers;
    // A search that fails must leave its slot as it was.
    EXPECT_EQ(twin, CustomError2{"Keep"}) << layers;
  }
}

TEST(FindInChain, NeverTakesALookAlikeForTheWantedType) {
  // Differs from the slot's type in nothing that shows in the message, so only the type can tell
  // them apart.
  const AnyError chain = chain_of(2, CustomError2{"Test1"});
  CustomError slot{"Keep"};
  EXPECT_FALSE(find_in_chain(chain, slot));
  EXPECT_EQ(slot, CustomError{"Keep"});
}

struct DerivedError : CustomError {};

TEST(FindInChain, NeverTakesADerivedTypeForItsBase) {
  // The outer braces are for the derived type, the inner ones for its `CustomError` base, which
  // holds the only field.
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
  // Any error fits a slot of type `AnyError`, so the search stops at the top of the chain and the
  // slot becomes `test4` itself, not the record at the bottom.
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
  // Equal only if the slot still holds the very object it started with, so this also rules out a
  // new error with the same text.
  EXPECT_EQ(general, keep);
  EXPECT_EQ(record, CustomError{"Keep"});
}

// An error that holds the only handle to a chain with another of its kind.
// Its chain comes first, so that assigning it member by member lets the chain
// go before the name is read from it.
struct Holder {
  // Must stay declared before `name`: memberwise assignment goes in this order, and the test below
  // relies on it to release the chain first.
  AnyError inner;
  std::string name;
  [[nodiscard]] std::string Error() const { return name; }
};

TEST(FindInChain, IsSafeWhenTheTargetHoldsTheSearchedChain) {
  // `slot.inner` is the only owner of the chain that holds the `Holder` to be found. Its
  // 64-character name outgrows the in-place buffer of the common standard libraries, so its text
  // lies in memory of its own that goes with the chain.
  Holder slot{wrap("wrapped %w", Holder{AnyError(), std::string(64, 'i')}), "outer"};
  ASSERT_TRUE(find_in_chain(slot.inner, slot));
  EXPECT_EQ(slot.name, std::string(64, 'i'));
  // The `Holder` that was found had no inner error, so taking over its value empties this one.
  EXPECT_FALSE(slot.inner);

  AnyError general = chain_of(3, CustomError{"Test1"});
  // The same hazard with a general slot: it is overwritten with its own cause, and three layers
  // become two.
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
  // The counts live outside the error, so the copies inside a chain all add to the same ones, and
  // the const methods can still count.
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
  // Starts the counts afresh, so that whatever building the chain asked for is left out.
  asked = Questions{};
  // Has the very message that `SpyError` gives, so a search that went by messages, or believed
  // `Is`, would wrongly find it.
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
  // Worked out while the table is built; the loop at the end only compares it with `expected`.
  bool answer;
  bool expected;
};

TEST(IsInChain, AsksEachErrorOrMatchesTheVeryObject) {
  const AnyError test3 = wrap("Test3 %w", CustomError{"Test1"});
  const AnyError test4 = wrap("Test4: %w", test3);
  // Same format and same record as `test3`, yet another object: it must not be found.
  const AnyError look_alike = wrap("Test3 %w", CustomError{"Test1"});
  // A plain value can match across types: the twin counts as present here, though `find_in_chain`
  // would refuse it. An `AnyError` target matches only as the same object, and only downwards:
  // `test4` is not in the chain of `test3`, which it wraps.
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

}  // namespace
