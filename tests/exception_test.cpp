// SPDX-License-Identifier: BSL-1.0
// Exceptions into chains and back: the exception kept intact, a thrown
// chain caught as itself, and calls that may throw turned into results.

#include <gtest/gtest.h>
#include <pthread.h>

#include <future>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "caught_exception.hpp"
#include "error_chain/any_error.hpp"
#include "error_chain/detail/config.hpp"
#include "error_chain/exception.hpp"
#include "error_chain/find_in_chain.hpp"
#include "error_chain/gtest.hpp"
#include "error_chain/result.hpp"
#include "error_chain/system_error.hpp"
#include "error_chain/wrap.hpp"
#include "samples.hpp"

namespace {

using error_chain::AnyError;
using error_chain::ExceptionError;
using error_chain::first_in_chain;
using error_chain::Result;
using testing_exceptions::Caught;
using testing_exceptions::caught;
using testing_samples::Missing;

// An exception of the user's own, not derived from std::exception, as some
// libraries throw.
struct Refused {
  int code;
};

struct ParseFailure : std::runtime_error {
  int line;
  ParseFailure(const char* what, int line) : std::runtime_error(what), line(line) {}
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

void rethrow_from(const AnyError& chain) { first_in_chain<ExceptionError>(chain)->rethrow(); }

// One exception of each kind, caught and wrapped: a user type, a standard
// one, and a value of no exception type.
class CaughtException : public testing::Test {
 protected:
  // NOLINTNEXTLINE(hicpp-exception-baseclass): a throw of no exception type is the case
  const AnyError refused = caught_and_wrapped([] { throw Refused{61}; });
  const AnyError parse = caught_and_wrapped([] { throw ParseFailure("bad key", 7); });
  const AnyError standard = caught_and_wrapped([] { throw std::runtime_error("index 9"); });
};

TEST_F(CaughtException, GivesItsMessageAndIsFoundInTheChain) {
  EXPECT_EQ(parse.Error(), "loading: bad key");
  EXPECT_EQ(standard.Error(), "loading: index 9");
  EXPECT_EQ(refused.Error(), "loading: an exception of a type not derived from std::exception");
  for (const AnyError* chain : {&parse, &standard, &refused}) {
    EXPECT_NE(first_in_chain<ExceptionError>(*chain), nullptr) << chain->Error();
  }
}

TEST_F(CaughtException, OfAUserTypeIsThrownAgainAsItWas) {
  const Caught<ParseFailure> parse_again = caught<ParseFailure>([&] { rethrow_from(parse); });
  ASSERT_TRUE(parse_again.copy.has_value());
  EXPECT_EQ(parse_again.copy->line, 7);
  EXPECT_STREQ(parse_again.copy->what(), "bad key");
}

TEST_F(CaughtException, OfAStandardTypeIsThrownAgainAsItWas) {
  const Caught<std::runtime_error> standard_again =
      caught<std::runtime_error>([&] { rethrow_from(standard); });
  ASSERT_TRUE(standard_again.copy.has_value());
  EXPECT_STREQ(standard_again.copy->what(), "index 9");
}

TEST_F(CaughtException, OfNoExceptionTypeIsThrownAgainAsItWas) {
  const Caught<Refused> refused_again = caught<Refused>([&] { rethrow_from(refused); });
  ASSERT_TRUE(refused_again.copy.has_value());
  EXPECT_EQ(refused_again.copy->code, 61);
}

TEST(Exception, RethrowsTheVeryObjectThatWasCaught) {
  std::exception_ptr original;
  const AnyError chain = caught_and_wrapped([&original] {
    original = std::make_exception_ptr(ParseFailure("x", 1));
    std::rethrow_exception(original);
  });
  EXPECT_EQ(first_in_chain<ExceptionError>(chain)->exception(), original);
  const void* first = caught<ParseFailure>([&] { std::rethrow_exception(original); }).address;
  EXPECT_EQ(caught<ParseFailure>([&] { rethrow_from(chain); }).address, first);
}

TEST(Exception, CarryingACodeHasItAsItsCause) {
  const std::error_code missing = std::make_error_code(std::errc::no_such_file_or_directory);
  const AnyError chain =
      caught_and_wrapped([&missing] { throw std::system_error(missing, "open a.toml"); });
  EXPECT_EQ(chain.Error(),
            std::string("loading: ") + std::system_error(missing, "open a.toml").what());
  EXPECT_TRUE(error_chain::has_condition(chain, std::errc::no_such_file_or_directory));
  EXPECT_EQ(error_chain::first_error_code(chain), std::errc::no_such_file_or_directory);
  EXPECT_NE(first_in_chain<ExceptionError>(chain), nullptr);
  // An exception without a code has no cause.
  const AnyError plain = caught_and_wrapped([] { throw std::runtime_error("no code"); });
  EXPECT_FALSE(first_in_chain<ExceptionError>(plain)->cause());
  EXPECT_FALSE(error_chain::first_error_code(plain));
}

// A future's error carries its code too, without being a system_error.
TEST(Exception, OfAFutureHasItsCodeAsItsCause) {
  const AnyError broken =
      caught_and_wrapped([] { throw std::future_error(std::future_errc::broken_promise); });
  EXPECT_EQ(error_chain::first_error_code(broken), std::future_errc::broken_promise);
  EXPECT_TRUE(error_chain::has_condition(
      broken, std::make_error_code(std::future_errc::broken_promise).default_error_condition()));
}

TEST(Exception, OutsideAHandlerSaysSoAndRethrowsNothingUndefined) {
  const AnyError none = error_chain::current_exception();
  EXPECT_EQ(none.Error(), "no exception was being handled");
  const auto* held = first_in_chain<ExceptionError>(none);
  ASSERT_NE(held, nullptr);
  EXPECT_FALSE(held->exception());
  EXPECT_THROW(held->rethrow(), std::bad_exception);
}

TEST(Exception, CaughtThroughCurrentExceptionAThrownChainIsTheSameChain) {
  const AnyError chain = error_chain::wrap("sync: %w", Missing{"port"});
  const AnyError back = caught_and_wrapped([&] { error_chain::throw_error(chain); });
  EXPECT_EQ(back.cause(), chain);
  ASSERT_NE(first_in_chain<Missing>(back), nullptr);
  EXPECT_EQ(first_in_chain<Missing>(back)->field, "port");
  // So is the chain that `value()` throws on a result that holds one.
  const Result<int> failed = chain;
  EXPECT_EQ(caught_and_wrapped([&] { static_cast<void>(failed.value()); }).cause(), chain);
}

TEST(TryInvoke, GivesTheValueOrTheException) {
  const Result<int> value = error_chain::try_invoke([](int number) { return number * 2; }, 21);
  ASSERT_TRUE(value.has_value());
  EXPECT_EQ(*value, 42);

  const Result<int> thrown = error_chain::try_invoke([]() -> int { throw ParseFailure("no", 3); });
  ASSERT_FALSE(thrown.has_value());
  EXPECT_EQ(thrown.error().Error(), "no");
  EXPECT_FALSE(thrown.error().location().known());
}

TEST(TryInvoke, OfVoidAndOfAResult) {
  EXPECT_TRUE(error_chain::try_invoke([] {}).has_value());
  // NOLINTNEXTLINE(hicpp-exception-baseclass): a throw of no exception type is the case
  const Result<void> refused = error_chain::try_invoke([] { throw Refused{1}; });
  ASSERT_FALSE(refused.has_value());
  EXPECT_NE(first_in_chain<ExceptionError>(refused.error()), nullptr);

  // A function that returns a result gives that result, not a result of one.
  const Result<int> passed = error_chain::try_invoke([]() -> Result<int> { return Missing{"x"}; });
  ASSERT_FALSE(passed.has_value());
  EXPECT_NE(first_in_chain<Missing>(passed.error()), nullptr);
}

// A thrown chain without an error is kept as an exception like any other,
// never turned into an empty error that a Result could not hold.
TEST(TryInvoke, AThrownEmptyChainIsAnExceptionError) {
  const Result<int> caught =
      error_chain::try_invoke([]() -> int { error_chain::throw_error(AnyError()); });
  ASSERT_FALSE(caught.has_value());
  EXPECT_EQ(caught.error().Error(), "an error_chain::ErrorException that carries no error");
  EXPECT_NE(first_in_chain<ExceptionError>(caught.error()), nullptr);
}

#if ERROR_CHAIN_DETAIL_FORCED_UNWIND
// The unwinding that ends a thread goes on through try_invoke, which would
// otherwise end the process for an exception not rethrown. Where the layer
// knows that unwinding: glibc with libstdc++. (Debian's libc++ unwinds with
// another unwinder than glibc's, and a thread that ends through any C++ frame
// crashes there, with or without the layer.)
TEST(TryInvoke, LetsAThreadEndThroughIt) {
  static int reached_after = 0;
  pthread_t thread{};
  auto body = [](void* /*argument*/) -> void* {
    const Result<int> never = error_chain::try_invoke([]() -> int {
      pthread_exit(&reached_after);  // NOLINT(*-mt-unsafe): ends only this thread
    });
    reached_after = 1;
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, nullptr, body, nullptr), 0);
  void* returned = nullptr;
  ASSERT_EQ(pthread_join(thread, &returned), 0);
  EXPECT_EQ(returned, &reached_after);
  EXPECT_EQ(reached_after, 0);
}
#endif

}  // namespace
