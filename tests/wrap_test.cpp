// SPDX-License-Identifier: BSL-1.0
// Wraps: the cause's message in place of its directive, context around it,
// several causes in one format, and the causes that user types name.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "error_chain/any_error.hpp"
#include "error_chain/find_in_chain.hpp"
#include "error_chain/format.hpp"
#include "error_chain/join.hpp"
#include "error_chain/render.hpp"
#include "error_chain/wrap.hpp"
#include "field_errors.hpp"
#include "samples.hpp"

namespace {

using error_chain::AnyError;
using error_chain::find_in_chain;
using error_chain::first_in_chain;
using error_chain::render;
using error_chain::wrap;
using field_errors::CustomError;
using field_errors::CustomError2;
using testing_samples::Invalid;
using testing_samples::NotFound;
using testing_samples::Other;

TEST(Wrap, PutsTheOperandMessageInPlaceOfTheDirective) {
  const AnyError test3 = wrap("Test3 %w", CustomError{"Test1"});
  const AnyError test4 = wrap("Test4: %w", test3);
  EXPECT_EQ(test3.Error(), "Test3 missing field: Test1");
  EXPECT_EQ(test4.Error(), "Test4: Test3 missing field: Test1");
  EXPECT_EQ(wrap("%w (100%%)", CustomError2{"%w"}).Error(), "missing field: %w (100%)");
}

TEST(Wrap, FillsContextOperandsAroundTheCause) {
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
  EXPECT_EQ(wrap("%x %x %d %x %x: %w", 10, -10, 10, 255U, 0, read).Error(),
            "a -a 10 ff 0: " + read.Error());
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

TEST(Wrap, OfNoErrorIsNoError) {
  EXPECT_FALSE(wrap("nothing: %w", AnyError()));
  EXPECT_FALSE(wrap("row %d: %w", 3, error_chain::join(std::vector<AnyError>(2))));
  // A plain value is always an error, also beside an empty one.
  const AnyError beside = wrap("%w and %w", AnyError(), CustomError{"Test1"});
  ASSERT_TRUE(beside);
  EXPECT_EQ(beside.Error(), " and missing field: Test1");
}

TEST(Wrap, RecordsWhereEachLayerWasMade) {
  const int line = __LINE__;
  const AnyError record = CustomError{"Test1"};
  const AnyError wrapped = wrap("Test3 %w", record);
  EXPECT_EQ(record.location().line(), line + 1);
  EXPECT_EQ(wrapped.location().line(), line + 2);
  EXPECT_TRUE(wrapped.location().file().ends_with("wrap_test.cpp"));
  EXPECT_FALSE(AnyError().location().known());
}

TEST(Wrap, ReadsItsContextBeforeItMovesTheValue) {
  NotFound missing{"a.txt"};
  const AnyError opened = wrap("open %s: %w", missing.path, std::move(missing));
  EXPECT_EQ(opened.Error(), "open a.txt: a.txt: no such file");
  std::string long_path(100, 'p');
  NotFound far{long_path};
  const AnyError far_opened =
      wrap("%w (was %s)", std::move(far), far.path);  // NOLINT(*-use-after-move)
  EXPECT_EQ(far_opened.Error(), long_path + ": no such file (was " + long_path + ")");
}

struct SeveralCase {
  const char* name;
  AnyError wrapped;
  std::string message;
  std::size_t causes;
};

// The lines of the render of `error`, an error with several causes at the
// top, that show its own causes: those marked "- " at its left edge.
std::vector<std::string> cause_lines(const AnyError& error) {
  std::vector<std::string> lines;
  const std::string rendered = render(error);
  for (std::size_t line = rendered.find("\n- "); line != std::string::npos;
       line = rendered.find("\n- ", line + 1)) {
    lines.push_back(rendered.substr(line + 3, rendered.find(" at ", line) - line - 3));
  }
  return lines;
}

void check_several(const SeveralCase& c) {
  EXPECT_EQ(c.wrapped.Error(), c.message) << c.name;
  EXPECT_EQ(static_cast<bool>(c.wrapped.cause()), c.causes > 0) << c.name;
  if (c.causes >= 2) {
    EXPECT_EQ(cause_lines(c.wrapped).size(), c.causes) << render(c.wrapped);
  }
}

TEST(Wrap, AFormatWithSeveralWrapsAnErrorForEachInOrder) {
  const AnyError host = Other{};
  const AnyError port = wrap("port: %w", Other{});
  const std::vector<SeveralCase> cases{
      {"two errors", wrap("host (%w), port (%w)", host, port), "host (other), port (port: other)",
       2},
      {"context between", wrap("%w; %s %d; %w!", host, "then", 7, port),
       "other; then 7; port: other!", 2},
      {"values", wrap("a %w b %w", Other{}, Invalid{}), "a other b 0 problems", 2},
      {"three", wrap("%w%w%w", host, port, host), "otherport: otherother", 3},
      {"an empty one leaves a chain", wrap("[%w|%w]", AnyError(), port), "[|port: other]", 1},
      {"all empty: no error", wrap("[%w|%w]", AnyError(), AnyError()), "", 0},
  };
  for (const SeveralCase& c : cases) {
    check_several(c);
  }
  // The very errors given, not copies, and the search reaches each.
  const AnyError both = wrap("%w and %w", host, port);
  EXPECT_EQ(both.cause(), host);
  EXPECT_TRUE(error_chain::is_in_chain(both, port));
  EXPECT_EQ(cause_lines(both), (std::vector<std::string>{"other", "port: %w"}));
}

TEST(Wrap, OfSeveralTakesAnErrorPassedAsAnRvalue) {
  AnyError host = Other{};
  const AnyError kept = host;
  const AnyError moved = wrap("%w and %w", std::move(host), Other{});
  EXPECT_FALSE(host);  // NOLINT(bugprone-use-after-move,hicpp-invalid-access-moved)
  EXPECT_EQ(moved.cause(), kept);
}

// Two tests of user errors that continue the chain each have a `FileError`
// of their own, which differ in what they name and how they build their
// message: each is in a namespace of its own.
namespace with_a_path {

// An error of the user's that continues the chain: a file and why it failed.
struct FileError {
  std::string path;
  AnyError reason;

  [[nodiscard]] std::string Error() const {
    return error_chain::format("%s: %s", path, reason.Error());
  }
  [[nodiscard]] const AnyError& cause() const { return reason; }
};

TEST(UserErrorsWithACause, ContinueTheChain) {
  const AnyError chain =
      wrap("sync: %w", FileError{"a.toml", wrap("parse: %w", CustomError{"Test1"})});
  EXPECT_EQ(chain.Error(), "sync: a.toml: parse: missing field: Test1");

  CustomError record;
  ASSERT_TRUE(find_in_chain(chain, record));
  EXPECT_EQ(record, CustomError{"Test1"});
  const auto* file = first_in_chain<FileError>(chain);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->path, "a.toml");
  EXPECT_EQ(chain.cause().cause(), file->reason);
  EXPECT_EQ(first_in_chain<CustomError2>(chain), nullptr);
}

}  // namespace with_a_path

// What failed last, which a retry names as its cause without owning it.
AnyError last_failure;  // NOLINT(*-avoid-non-const-global-variables)

struct Retry {
  const AnyError* failure = &last_failure;
  [[nodiscard]] std::string Error() const { return failure != nullptr ? "retry" : "no retry"; }
  [[nodiscard]] const AnyError& cause() const { return *failure; }
};

TEST(UserCauses, TheChainHoldsTheCauseItSawWhateverOwnsIt) {
  last_failure = NotFound{"a.txt"};
  const AnyError retry = Retry{};
  const AnyError seen = last_failure;
  last_failure = AnyError();
  ASSERT_NE(first_in_chain<NotFound>(retry), nullptr);
  EXPECT_EQ(first_in_chain<NotFound>(retry)->path, "a.txt");
  EXPECT_EQ(retry.cause(), seen);
  EXPECT_EQ(retry.Error(), "retry");
}

// Makes a new error each time it is asked for its cause.
struct FreshCause {
  int* asked;  // how many times the cause was asked for
  std::string path = "b.txt";
  [[nodiscard]] std::string Error() const { return "fresh: " + NotFound{path}.Error(); }
  [[nodiscard]] AnyError cause() const {
    ++*asked;
    return NotFound{path};
  }
};

TEST(UserCauses, ACauseReturnedByValueIsAskedForOnceAndKept) {
  int asked = 0;
  const AnyError fresh = wrap("outer %w", FreshCause{&asked});
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(fresh.Error(), "outer fresh: b.txt: no such file");
  ASSERT_NE(first_in_chain<NotFound>(fresh), nullptr);
  // Reading the chain follows the cause it kept, never asking again.
  const AnyError kept = fresh.cause().cause();
  EXPECT_EQ(fresh.cause().cause(), kept);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(first_in_chain<const NotFound>(fresh), first_in_chain<NotFound>(fresh));
}

namespace with_an_operation {

// A message built around its cause's: the chain keeps only its own part.
struct FileError {
  std::string operation;
  AnyError reason;
  [[nodiscard]] std::string Error() const { return operation + ": " + reason.Error(); }
  [[nodiscard]] const AnyError& cause() const { return reason; }
};

TEST(UserCauses, AMessageEndingWithItsCausesKeepsItsOwnPart) {
  AnyError chain = NotFound{"c.txt"};
  for (int layer = 0; layer < 3; ++layer) {
    chain = wrap("w%d %w", layer, FileError{"open", chain});
  }
  EXPECT_EQ(chain.Error(), "w2 open: w1 open: w0 open: c.txt: no such file");
  const std::string rendered = error_chain::render(chain);
  EXPECT_NE(rendered.find("\nopen: %w at "), std::string::npos) << rendered;
  // A message that does not end with its cause's is kept whole.
  const AnyError reordered = FileError{"", NotFound{"d.txt"}};
  EXPECT_EQ(reordered.Error(), ": d.txt: no such file");
}

}  // namespace with_an_operation

TEST(UserCauses, ATypeWithSeveralCausesIsATreeWithItsOwnMessage) {
  const AnyError invalid = Invalid{{AnyError(Other{}), AnyError(), wrap("x: %w", Other{})}};
  EXPECT_EQ(invalid.Error(), "3 problems");
  EXPECT_EQ(wrap("config: %w", invalid).Error(), "config: 3 problems");
  EXPECT_EQ(invalid.cause().Error(), "other");
  const std::string rendered = render(invalid);
  EXPECT_NE(rendered.find("\n- x: %w at "), std::string::npos) << rendered;
  EXPECT_NE(rendered.find("\n  other at "), std::string::npos) << rendered;
  // A wrap of the value itself keeps it in the wrap's allocation.
  const AnyError wrapped = wrap("config: %w", Invalid{{AnyError(Other{}), AnyError(Other{})}});
  EXPECT_EQ(error_chain::first_in_chain<Invalid>(wrapped)->problems.size(), 2U);
}

}  // namespace
