// Exceptions into chains and back: the exception kept intact, the chain
// thrown and caught whole, and calls that may throw turned into results.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "error_chain/any_error.hpp"
#include "error_chain/exception.hpp"
#include "error_chain/find_in_chain.hpp"
#include "error_chain/result.hpp"
#include "error_chain/wrap.hpp"

// An exception is copied as it is thrown and caught: a copy that could throw
// would end the program.
static_assert(std::is_nothrow_copy_constructible_v<error_chain::ErrorException>);
static_assert(std::is_nothrow_copy_constructible_v<error_chain::bad_result_access>);

namespace {

using error_chain::AnyError;
using error_chain::ExceptionError;
using error_chain::first_in_chain;
using error_chain::Result;

// An exception of the user's own, not derived from std::exception.
struct Refused {
  int code;
};

struct ParseFailure : std::runtime_error {
  int line;
  ParseFailure(const char* what, int line) : std::runtime_error(what), line(line) {}
};

struct Missing {
  std::string field;
  [[nodiscard]] std::string Error() const { return "missing " + field; }
};

// The exception that `thrower` throws, caught and wrapped as a caller would.
template <class Thrower>
AnyError caught_and_wrapped(Thrower thrower) {
  try {
    thrower();
  } catch (...) {
    return error_chain::wrap("loading: %w", error_chain::current_exception());
  }
  return {};
}

TEST(Exception, IsKeptIntactAndFoundInTheChain) {
  struct Case {
    const char* what;
    AnyError chain;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"a user exception type", caught_and_wrapped([] { throw ParseFailure("bad key", 7); }),
       "loading: bad key"},
      {"a standard exception", caught_and_wrapped([] { throw std::out_of_range("index 9"); }),
       "loading: index 9"},
      {"a value of no exception type", caught_and_wrapped([] { throw Refused{61}; }),
       "loading: an exception of a type not derived from std::exception"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.chain.Error(), c.message) << c.what;
    EXPECT_NE(first_in_chain<ExceptionError>(c.chain), nullptr) << c.what;
  }
  // Each is thrown again as the very object that was caught.
  const ExceptionError* parse = first_in_chain<ExceptionError>(cases[0].chain);
  try {
    parse->rethrow();
    ADD_FAILURE() << "rethrow returned";
  } catch (const ParseFailure& again) {
    EXPECT_EQ(again.line, 7);
    EXPECT_STREQ(again.what(), "bad key");
  }
  EXPECT_THROW(first_in_chain<ExceptionError>(cases[1].chain)->rethrow(), std::out_of_range);
  try {
    first_in_chain<ExceptionError>(cases[2].chain)->rethrow();
    ADD_FAILURE() << "rethrow returned";
  } catch (const Refused& again) {
    EXPECT_EQ(again.code, 61);
  }
}

TEST(Exception, RethrowsTheSameObject) {
  const void* thrown = nullptr;
  const AnyError chain = caught_and_wrapped([&thrown] {
    ParseFailure failure("x", 1);
    try {
      throw failure;
    } catch (const ParseFailure& inside) {
      thrown = &inside;
      throw;
    }
  });
  try {
    first_in_chain<ExceptionError>(chain)->rethrow();
  } catch (const ParseFailure& again) {
    EXPECT_EQ(&again, thrown);
  }
}

TEST(Exception, OutsideAHandlerSaysSoAndRethrowsNothingUndefined) {
  const AnyError none = error_chain::current_exception();
  EXPECT_EQ(none.Error(), "no exception was being handled");
  const ExceptionError* held = first_in_chain<ExceptionError>(none);
  ASSERT_NE(held, nullptr);
  EXPECT_FALSE(held->exception());
  EXPECT_THROW(held->rethrow(), std::bad_exception);
}

TEST(Exception, AThrownChainIsCaughtWholeWithItsTypedCause) {
  const AnyError chain = error_chain::wrap("sync: %w", Missing{"port"});
  try {
    error_chain::throw_error(chain);
  } catch (const std::exception& caught) {
    EXPECT_STREQ(caught.what(), "sync: missing port");
    const AnyError back = error_chain::current_exception();
    EXPECT_EQ(back, chain);
    ASSERT_NE(first_in_chain<Missing>(back), nullptr);
    EXPECT_EQ(first_in_chain<Missing>(back)->field, "port");
  }
  // So is the chain that `value()` throws on a result that holds one.
  const Result<int> failed = chain;
  try {
    static_cast<void>(failed.value());
  } catch (const error_chain::ErrorException& caught) {
    EXPECT_EQ(caught.error(), chain);
    EXPECT_EQ(error_chain::current_exception(), chain);
  }
}

TEST(Exception, TryInvokeTurnsACallThatMayThrowIntoAResult) {
  const Result<int> value = error_chain::try_invoke([](int number) { return number * 2; }, 21);
  ASSERT_TRUE(value.has_value());
  EXPECT_EQ(*value, 42);

  const Result<int> thrown = error_chain::try_invoke([]() -> int { throw ParseFailure("no", 3); });
  ASSERT_FALSE(thrown.has_value());
  EXPECT_EQ(thrown.error().Error(), "no");
  EXPECT_FALSE(thrown.error().location().known());

  const Result<void> done = error_chain::try_invoke([] {});
  EXPECT_TRUE(done.has_value());
  const Result<void> refused = error_chain::try_invoke([] { throw Refused{1}; });
  ASSERT_FALSE(refused.has_value());
  EXPECT_NE(first_in_chain<ExceptionError>(refused.error()), nullptr);

  // A function that returns a result gives that result, not a result of one.
  const Result<int> passed = error_chain::try_invoke([]() -> Result<int> { return Missing{"x"}; });
  ASSERT_FALSE(passed.has_value());
  EXPECT_NE(first_in_chain<Missing>(passed.error()), nullptr);
}

}  // namespace
