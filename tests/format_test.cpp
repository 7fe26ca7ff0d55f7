#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "text/format.hpp"

namespace {

using namespace std::string_view_literals;

struct FormatCase {
  const char* what;
  text::TextFormat format;
  std::string_view operand;
  std::string_view expected;
};

TEST(Format, FillsTheDirectiveWithTheOperandUnchanged) {
  const std::vector<FormatCase> cases = {
      {"operand in the middle", "missing field: %s!", "Test1", "missing field: Test1!"},
      {"the directive alone", "%s", "x", "x"},
      {"empty operand", "missing field: %s", "", "missing field: "},
      {"operand that looks like directives", "<%s>", "%s %w %% %", "<%s %w %% %>"},
      {"escaped percent on both sides", "100%% of %s, 5%%", "it", "100% of it, 5%"},
      {"adjacent escapes", "%%%%%s%%", "x", "%%x%"},
      {"bytes of any value", "[%s]", "a\0b\n\xff"sv, "[a\0b\n\xff]"sv},
  };
  for (const FormatCase& c : cases) {
    EXPECT_EQ(text::format(c.format, c.operand), c.expected) << c.what;
  }
}

TEST(Format, AppendsAfterWhatIsAlreadyThere) {
  std::string out = "before: ";
  text::append_formatted(out, text::Format<'w'>("[%w]"), "inner");
  EXPECT_EQ(out, "before: [inner]");
}

}  // namespace
