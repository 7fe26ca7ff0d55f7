// SPDX-License-Identifier: BSL-1.0
// Codes as errors: found by equivalent conditions through layers of context,
// the first code given back, and searched by type as any other error.

#include <gtest/gtest.h>

#include <cerrno>
#include <future>
#include <ios>
#include <string>
#include <system_error>
#include <vector>

#include "error_chain/any_error.hpp"
#include "error_chain/find_in_chain.hpp"
#include "error_chain/gtest.hpp"
#include "error_chain/system_error.hpp"
#include "error_chain/wrap.hpp"

namespace {

using error_chain::AnyError;
using error_chain::SystemError;
using error_chain::wrap;

// `code` under three layers of context, as a caller far up would get it.
AnyError three_layers_around(std::error_code code) {
  // Each wrap takes the one before as its cause, so the code ends up under all three: "start
  // (attempt 2): loading settings: open a.toml: " and then the code's own message.
  const AnyError opened = wrap("open %s: %w", "a.toml", SystemError(code));
  const AnyError loaded = wrap("loading settings: %w", opened);
  return wrap("start (attempt %d): %w", 2, loaded);
}

struct ConditionCase {
  const char* what;
  std::error_code code;
  std::error_condition condition;
  bool found;
};

#ifdef _WIN32
constexpr bool system_category_holds_errno = false;
#else
// Here a system code such as EACCES maps to the generic condition of the same number, so its row
// expects a match.
constexpr bool system_category_holds_errno = true;
#endif

TEST(SystemError, IsFoundByAnEquivalentConditionThroughLayers) {
  // The rows vary the category as well as the value, because a condition matches by the category's
  // notion of equivalence: a stream error matches its own category's condition but not
  // std::errc::io_error.
  const std::vector<ConditionCase> cases = {
      {"errno in the generic category",
       {ENOENT, std::generic_category()},
       std::errc::no_such_file_or_directory,
       true},
      // Windows' system category holds its own codes, not errno values.
      {"errno in the system category",
       {EACCES, std::system_category()},
       std::errc::permission_denied,
       system_category_holds_errno},
      {"made from std::errc", std::make_error_code(std::errc::timed_out), std::errc::timed_out,
       true},
      {"another errno is not equivalent",
       {ENOENT, std::generic_category()},
       std::errc::permission_denied,
       false},
      {"a stream error", std::make_error_code(std::io_errc::stream),
       std::error_condition(static_cast<int>(std::io_errc::stream), std::iostream_category()),
       true},
      {"a stream error is no errno", std::make_error_code(std::io_errc::stream),
       std::errc::io_error, false},
      {"a future error", std::make_error_code(std::future_errc::broken_promise),
       std::make_error_condition(std::future_errc::broken_promise), true},
  };
  for (const ConditionCase& c : cases) {
    const AnyError chain = three_layers_around(c.code);
    // Only this check depends on the row's flag. The code itself must come back unchanged, by
    // value and by type, even where the condition does not match.
    EXPECT_EQ(error_chain::has_condition(chain, c.condition), c.found) << c.what;
    EXPECT_EQ(error_chain::first_error_code(chain), c.code) << c.what;
    const auto* found = error_chain::first_in_chain<SystemError>(chain);
    // Stops the test on null, since the next line dereferences the pointer.
    ASSERT_NE(found, nullptr) << c.what;
    EXPECT_EQ(found->code(), c.code) << c.what;
  }
}

TEST(SystemError, AChainWithoutCodesHasNone) {
  // An error with a message but no code, so the searches have a chain to walk and nothing to find.
  struct Plain {
    std::string text;
    [[nodiscard]] std::string Error() const { return text; }
  };
  const AnyError chain = wrap("ctx: %w", Plain{"plain"});
  EXPECT_FALSE(error_chain::has_condition(chain, std::errc::no_such_file_or_directory));
  // An empty AnyError is a valid argument to both searches and answers like a chain without codes.
  EXPECT_FALSE(error_chain::has_condition(AnyError(), std::errc::no_such_file_or_directory));
  // The answer for no code is a default error_code, value 0 in the system category, which also
  // tests as false.
  EXPECT_EQ(error_chain::first_error_code(chain), std::error_code());
  EXPECT_FALSE(error_chain::first_error_code(AnyError()));
}

TEST(SystemError, TheOutermostCodeComesFirstAndDeeperOnesStillMatch) {
  // A plain int is taken as a code of the generic category, as the comparison with EIO below
  // confirms.
  const AnyError inner = wrap("read: %w", SystemError(EIO));
  const AnyError outer = wrap("retry gave up (%w)", SystemError(std::errc::timed_out));
  // Puts two more layers over inner, so the only code, EIO, sits under three: both the first-code
  // search and the condition search must go all the way down.
  const AnyError both = wrap("%s: %w", "sync", AnyError(wrap("after %w", inner)));
  EXPECT_EQ(error_chain::first_error_code(outer), std::errc::timed_out);
  EXPECT_EQ(error_chain::first_error_code(both), std::error_code(EIO, std::generic_category()));
  EXPECT_TRUE(error_chain::has_condition(both, std::errc::io_error));
}

TEST(SystemError, SaysWhatItsCategorySays) {
  struct MessageCase {
    SystemError error;
    std::string expected;
  };
  // Expected texts come from the categories themselves, because their wording differs between
  // platforms. The future category's name is put before its message, while generic and system
  // messages stand alone. Value 0 means success by convention, so such an error says that nothing
  // was reported and names its category.
  const std::vector<MessageCase> cases = {
      {SystemError(ENOENT), std::generic_category().message(ENOENT)},
      {SystemError(std::error_code(EACCES, std::system_category())),
       std::system_category().message(EACCES)},
      {SystemError(std::future_errc::broken_promise),
       std::string("future: ") + std::make_error_code(std::future_errc::broken_promise).message()},
      {SystemError(0), "no error was reported (generic code 0)"},
      {SystemError(std::error_code()), "no error was reported (system code 0)"},
  };
  for (const MessageCase& c : cases) {
    EXPECT_EQ(c.error.Error(), c.expected);
  }
  // A wrap shows the same text in place of %w, with nothing added around it.
  EXPECT_EQ(wrap("open %s: %w", "a.toml", SystemError(ENOENT)).Error(),
            "open a.toml: " + std::generic_category().message(ENOENT));
}

TEST(SystemError, IsTheSameAsAnotherWithAnEqualCode) {
  const AnyError chain = three_layers_around({ENOENT, std::generic_category()});
  // The argument is a new SystemError, so the match with the one three layers down rests on equal
  // codes, not on being the same object.
  EXPECT_TRUE(error_chain::is_in_chain(chain, SystemError(ENOENT)));
  EXPECT_FALSE(error_chain::is_in_chain(chain, SystemError(EACCES)));
  // Equal codes are the same value in the same category: an equivalent code
  // of another category is not the same error.
  EXPECT_FALSE(error_chain::is_in_chain(chain, SystemError({ENOENT, std::system_category()})));
}

}  // namespace
