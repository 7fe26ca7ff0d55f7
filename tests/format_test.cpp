// SPDX-License-Identifier: BSL-1.0
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "error_chain/format.hpp"

namespace {

using namespace std::string_view_literals;

struct FormatCase {
  const char* what;
  std::string formatted;
  std::string_view expected;
};

TEST(Format, FillsEachDirectiveWithItsOperandUnchanged) {
  const std::string path = "settings.toml";
  const char* const name = "Test1";
  const std::vector<FormatCase> cases = {
      {"text in the middle", error_chain::format("missing field: %s!", path),
       "missing field: settings.toml!"},
      {"the directive alone", error_chain::format("%s", "x"), "x"},
      {"empty text", error_chain::format("missing field: %s", ""), "missing field: "},
      {"a C string", error_chain::format("<%s>", name), "<Test1>"},
      {"text that looks like directives", error_chain::format("<%s>", "%s %d %w %% %"),
       "<%s %d %w %% %>"},
      {"escapes on both sides", error_chain::format("100%% of %s, 5%%", "it"), "100% of it, 5%"},
      {"adjacent escapes", error_chain::format("%%%%%s%%", "x"), "%%x%"},
      {"bytes of any value", error_chain::format("[%s]", "a\0b\n\xff"sv), "[a\0b\n\xff]"sv},
      {"no directive at all", error_chain::format("plain"), "plain"},
      {"operands in order", error_chain::format("%s:%d:%s", path, 41, "x"), "settings.toml:41:x"},
      {"zero", error_chain::format("%d", 0), "0"},
      {"negative", error_chain::format("%d", -17), "-17"},
      {"smallest 64-bit", error_chain::format("%d", std::numeric_limits<std::int64_t>::min()),
       "-9223372036854775808"},
      {"largest unsigned 64-bit",
       error_chain::format("%d", std::numeric_limits<std::uint64_t>::max()),
       "18446744073709551615"},
      {"an 8-bit integer is a number", error_chain::format("%d", std::uint8_t{7}), "7"},
      {"hexadecimal, lower case", error_chain::format("code %x", 0xBEEF), "code beef"},
      {"hexadecimal zero", error_chain::format("%x", 0U), "0"},
      {"negative hexadecimal is a sign and a magnitude", error_chain::format("%x", -255), "-ff"},
      {"smallest 64-bit in hexadecimal",
       error_chain::format("%x", std::numeric_limits<std::int64_t>::min()), "-8000000000000000"},
      {"largest unsigned 64-bit in hexadecimal",
       error_chain::format("%x", std::numeric_limits<std::uint64_t>::max()), "ffffffffffffffff"},
      {"each integer in the base its own directive asks",
       error_chain::format("%d=%x=%d", 255, 255, 255), "255=ff=255"},
  };
  for (const FormatCase& c : cases) {
    EXPECT_EQ(c.formatted, c.expected) << c.what;
  }
}

TEST(Format, AppendsAfterWhatIsAlreadyThereInOneGrowth) {
  std::string out = "before: ";
  error_chain::append_formatted(out, "[%s %d]", std::string(40, 'x'), 12);
  EXPECT_EQ(out, "before: [" + std::string(40, 'x') + " 12]");
  // One growth: to the capacity that reserving the final size gives at once.
  std::string reserved = "before: ";
  reserved.reserve(out.size());
  EXPECT_EQ(out.capacity(), reserved.capacity());
}

TEST(Format, GivesThePiecesInOrderWithoutBuildingTheText) {
  std::vector<std::string> pieces;
  error_chain::for_each_piece([&pieces](std::string_view piece) { pieces.emplace_back(piece); },
                              "a%%b %s c%d", "it", 5);
  EXPECT_EQ(pieces, (std::vector<std::string>{"a%", "b ", "it", " c", "5"}));
}

}  // namespace
