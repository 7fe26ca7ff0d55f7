// SPDX-License-Identifier: BSL-1.0
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chain_of.hpp"
#include "error_chain/any_error.hpp"
#include "error_chain/join.hpp"
#include "error_chain/render.hpp"
#include "error_chain/wrap.hpp"
#include "field_errors.hpp"
#include "samples.hpp"

namespace {

using error_chain::AnyError;
using error_chain::join;
using error_chain::render;
using error_chain::wrap;
using field_errors::CustomError;
using testing_samples::Invalid;
using testing_samples::Other;

// An error of the user's that continues the chain.
struct Retry {
  int attempts;
  AnyError reason;
  [[nodiscard]] std::string Error() const {
    return error_chain::format("gave up after %d attempts: %s", attempts, reason.Error());
  }
  [[nodiscard]] const AnyError& cause() const { return reason; }
};

TEST(Render, ShowsOneErrorALineOutermostFirstWithWhereItWasMade) {
  const std::string file = __FILE__;
  const int first_line = __LINE__ + 1;
  const AnyError record = CustomError{"Test1"};
  const AnyError read = wrap("reading %s: %w (%d%%)", "a.toml", record, 50);
  const AnyError sync = wrap("sync: %w", Retry{3, read});
  const auto at = [&file](int line) { return " at " + file + ":" + std::to_string(line) + "\n"; };
  // The retry's message ends with its cause's, so it shows its own part.
  EXPECT_EQ(render(sync), "sync: %w" + at(first_line + 2) + "gave up after 3 attempts: %w" +
                              at(first_line + 2) + "reading a.toml: %w (50%)" + at(first_line + 1) +
                              "missing field: Test1" + at(first_line));
}

TEST(Render, OfNoErrorIsEmpty) { EXPECT_EQ(render(AnyError()), ""); }

using testing_chains::fails_for_length;

// Checks that neither the message nor the render of `tree` can be made, and
// that an appended render leaves its text as it was.
void expect_render_too_long(const AnyError& tree) {
  std::string text = "kept";
  EXPECT_TRUE(fails_for_length([&tree] { static_cast<void>(tree.Error()); }));
  EXPECT_TRUE(fails_for_length([&tree] { static_cast<void>(render(tree)); }));
  EXPECT_TRUE(fails_for_length([&] { error_chain::append_render(tree, text); }));
  EXPECT_EQ(text, "kept");
}

// An error joined with itself 64 times holds its first error in 2^64
// places, each of which a render shows: its message alone is longer than a
// string can hold, and a render fails as the message does, before it walks
// the tree, leaving the text it appends to as it was; so does a render of
// any error above it.
TEST(Render, FailsAtOnceForAnErrorWhoseMessageNoStringCanHold) {
  AnyError doubled = CustomError{"Test1"};
  for (int time = 0; time < 64; ++time) {
    doubled = error_chain::join(doubled, doubled);
  }
  const std::vector<AnyError> trees{doubled, wrap("x: %w", doubled),
                                    wrap("%w; %w", CustomError{"Test2"}, doubled)};
  for (const AnyError& tree : trees) {
    expect_render_too_long(tree);
  }
}

TEST(Render, DrawsATreeIndentedWithEachErrorsPlace) {
  const std::string file = __FILE__;
  const int line = __LINE__ + 1;
  const AnyError host = Other{};
  const AnyError port = wrap("port %d: %w", 80, Other{});
  const AnyError joined = join(host, port);
  const AnyError checked = wrap("checking: %w", join(joined, AnyError(Invalid{{host}})));
  const auto at = [&file](int offset) {
    return " at " + file + ":" + std::to_string(line + offset) + "\n";
  };
  EXPECT_EQ(render(checked), "checking: %w" + at(3) +         //
                                 "2 errors" + at(3) +         //
                                 "- 2 errors" + at(2) +       //
                                 "  - other" + at(0) +        //
                                 "  - port 80: %w" + at(1) +  //
                                 "    other" + at(1) +        //
                                 "- 1 problems" + at(3) +     //
                                 "  other" + at(0));
}

// Past sixteen levels a line says its depth, so that a render of a tree as
// deep as it is wide stays linear in its size.
TEST(Render, PastSixteenLevelsALineSaysItsDepth) {
  AnyError tree = Other{};
  for (int level = 0; level < 20; ++level) {
    tree = join(std::move(tree), AnyError(Other{}));
  }
  const std::string text = render(tree);
  EXPECT_NE(text.find("\n" + std::string(32, ' ') + "(depth 17) - 2 errors at "),
            std::string::npos);
  EXPECT_NE(text.find("\n" + std::string(32, ' ') + "(depth 20) - other at "), std::string::npos);
  EXPECT_EQ(text.find(std::string(33, ' ')), std::string::npos);
}

}  // namespace
