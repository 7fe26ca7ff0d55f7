#include <gtest/gtest.h>

#include <string>

#include "chain_of.hpp"
#include "errors/any_error.hpp"
#include "errors/find_in_chain.hpp"
#include "errors/wrap.hpp"
#include "field_errors.hpp"

namespace {

using errors::AnyError;
using errors::find_in_chain;
using errors::wrap;
using field_errors::CustomError;
using field_errors::CustomError2;
using testing_chains::chain_of;

TEST(Wrap, PutsTheOperandMessageInPlaceOfTheDirective) {
  const AnyError test3 = wrap("Test3 %w", CustomError{"Test1"});
  const AnyError test4 = wrap("Test4: %w", test3);
  EXPECT_EQ(test3.Error(), "Test3 missing field: Test1");
  EXPECT_EQ(test4.Error(), "Test4: Test3 missing field: Test1");
  EXPECT_EQ(wrap("%w (100%%)", CustomError2{"%w"}).Error(), "missing field: %w (100%)");
}

TEST(Wrap, CopiesARecordOperand) {
  CustomError record{"Test1"};
  const AnyError wrapped = wrap("Test3 %w", record);
  record.fieldName = "Changed";

  CustomError found{"Other"};
  ASSERT_TRUE(find_in_chain(wrapped, found));
  EXPECT_EQ(found, CustomError{"Test1"});
  EXPECT_EQ(wrapped.cause().Error(), "missing field: Test1");
  EXPECT_EQ(wrapped.Error(), "Test3 missing field: Test1");
}

TEST(Wrap, SharesAnExistingErrorAndKeepsItWhenTheVariableIsReassigned) {
  AnyError test3 = wrap("Test3 %w", CustomError{"Test1"});
  const AnyError test4 = wrap("Test4: %w", test3);
  EXPECT_EQ(test4.cause(), test3);
  EXPECT_NE(test4.cause(), wrap("Test3 %w", CustomError{"Test1"}));

  const AnyError held_before = test3;
  test3 = CustomError2{"Elsewhere"};
  EXPECT_EQ(test4.cause(), held_before);
  EXPECT_EQ(test4.Error(), "Test4: Test3 missing field: Test1");
  CustomError found;
  EXPECT_TRUE(find_in_chain(test4, found));
}

TEST(Wrap, OfNoErrorGivesAnErrorWithoutCause) {
  const AnyError wrapped = wrap("nothing: %w", AnyError());
  EXPECT_EQ(wrapped.Error(), "nothing: ");
  EXPECT_FALSE(wrapped.cause());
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
  EXPECT_EQ(AnyError(record), record);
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
  EXPECT_TRUE(find_in_chain(chain, general));
  EXPECT_EQ(asked.messages, 0);
  EXPECT_EQ(asked.sameness_tests, 0);
}

}  // namespace
