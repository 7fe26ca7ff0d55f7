// SPDX-License-Identifier: BSL-1.0
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "error_chain/any_error.hpp"
#include "error_chain/format.hpp"
#include "error_chain/result.hpp"
#include "error_chain/wrap.hpp"
#include "samples.hpp"

namespace {

using namespace std::string_view_literals;
using error_chain::wrap;
using testing_samples::NotFound;

// Formatted text is held against three standards: fixed strings, snprintf for floating-point
// numbers, and error_chain::format itself where wrap and wrap_error write the same directives
// around a cause. Most cases sit in tables whose text is already formatted while the table is
// built, and a loop then compares each row and names the one that fails. Further tests compare
// string capacities to show that appending grows the string once, and record the pieces that
// for_each_piece hands to its visitor.
struct FormatCase {
  const char* what;
  std::string formatted;
  std::string_view expected;
};

TEST(Format, FillsEachDirectiveWithItsOperandUnchanged) {
  const std::string path = "settings.toml";
  const char* const name = "Test1";
  // Named here because a row keeps only a view of its expected text: a string built inside the
  // table's initializer would be gone before the loop reads it. The 98 spaces and the x make up
  // the 99 columns.
  const std::string widest = "[" + std::string(98, ' ') + "x]";
  // Expected texts with a NUL inside are sv literals, since a view made from a plain literal would
  // end at the NUL. A width is a minimum and never cuts: %2s leaves "abcd" whole. Zero fill goes
  // between sign and digits, and the sign counts toward the width, so %05x of -255 is a minus, two
  // zeros and "ff".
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
      {"a character", error_chain::format("<%c>", 'q'), "<q>"},
      {"a NUL character is one byte", error_chain::format("<%c>", '\0'), "<\0>"sv},
      {"a path, through its string()",
       error_chain::format("open %s", std::filesystem::path("/etc/app/settings.toml")),
       "open /etc/app/settings.toml"},
      {"an empty path", error_chain::format("[%s]", std::filesystem::path()), "[]"},
      {"text widened on the left", error_chain::format("[%5s]", "ab"), "[   ab]"},
      {"text widened on the right", error_chain::format("[%-5s]", "ab"), "[ab   ]"},
      {"text as wide as its width", error_chain::format("[%2s]", "ab"), "[ab]"},
      {"text wider than its width is whole", error_chain::format("[%2s]", "abcd"), "[abcd]"},
      {"empty text is all fill", error_chain::format("[%3s]", ""), "[   ]"},
      {"the widest width", error_chain::format("[%99s]", "x"), widest},
      {"a path widened", error_chain::format("[%-4s]", std::filesystem::path("a")), "[a   ]"},
      {"a character widened", error_chain::format("[%3c|%-3c]", 'a', 'b'), "[  a|b  ]"},
      {"a number widened", error_chain::format("[%5d]", 42), "[   42]"},
      {"a negative number widened", error_chain::format("[%5d]", -42), "[  -42]"},
      {"a number at the left", error_chain::format("[%-5d]", -42), "[-42  ]"},
      {"zeros after the sign", error_chain::format("[%05d]", -42), "[-0042]"},
      {"zeros without a sign", error_chain::format("[%05d]", 42), "[00042]"},
      {"zeros in hexadecimal", error_chain::format("[%06x]", 0xBEEF), "[00beef]"},
      {"zeros after a hexadecimal sign", error_chain::format("[%05x]", -255), "[-00ff]"},
      {"zeros for a number that fills its width", error_chain::format("[%03d]", -420), "[-420]"},
      {"a width of ten", error_chain::format("[%10d]", 1), "[         1]"},
      {"widths between operands and escapes", error_chain::format("%3d%%|%-3s|", 7, "x"),
       "  7%|x  |"},
  };
  // The rows share one assertion, so only the streamed name tells which of them failed.
  for (const FormatCase& c : cases) {
    EXPECT_EQ(c.formatted, c.expected) << c.what;
  }
}

// A floating-point directive, as the layer writes it.
struct FloatingDirective {
  // Read by snprintf at run time, while `written` repeats the directive as a literal in its own
  // call. The two must be spelled alike, or a row compares two different formats.
  const char* directive;
  // A plain function pointer, which a lambda converts to only if it captures nothing; that is why
  // each row spells out its directive again instead of using the field above.
  std::string (*written)(double value);
};

// The same directive as printf writes it.
std::string printed(const char* directive, double value) {
  // snprintf returns the full length even when it has to cut the text, and that length is used
  // below, so the longest text must fit. That is %.99f of the lowest double: a sign, 309 digits, a
  // point and 99 decimals, 410 characters and the terminator.
  std::array<char, 512> out{};
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg,hicpp-vararg)
  const int length = std::snprintf(out.data(), out.size(), directive, value);
  return {out.data(), static_cast<std::size_t>(length)};
}

// What the layer writes for `value`: what printf writes, but for a NaN,
// which each C library writes its own way ("nan", "-nan(ind)", ...) while the
// layer writes "nan" or "-nan" everywhere, padded as an infinity of its sign.
std::string expected_text(const char* directive, double value) {
  if (!std::isnan(value)) {
    return printed(directive, value);
  }
  // An infinity of the same sign gets the padding a NaN should have, because printf ignores the 0
  // flag for both: %012.3f of a negative one is eight spaces and "-inf". "inf" and "nan" are
  // equally long, so the swap keeps the width. The directives must be lower case, or "inf" is not
  // found and replace throws.
  std::string text =
      printed(directive, std::copysign(std::numeric_limits<double>::infinity(), value));
  text.replace(text.find("inf"), 3, "nan");
  return text;
}

TEST(Format, WritesFloatingPointNumbersAsPrintfDoes) {
  const std::vector<FloatingDirective> directives = {
      {"%f", [](double value) { return error_chain::format("%f", value); }},
      {"%e", [](double value) { return error_chain::format("%e", value); }},
      {"%g", [](double value) { return error_chain::format("%g", value); }},
      {"%.0f", [](double value) { return error_chain::format("%.0f", value); }},
      {"%.3f", [](double value) { return error_chain::format("%.3f", value); }},
      {"%.0e", [](double value) { return error_chain::format("%.0e", value); }},
      {"%.3e", [](double value) { return error_chain::format("%.3e", value); }},
      {"%.0g", [](double value) { return error_chain::format("%.0g", value); }},
      {"%.3g", [](double value) { return error_chain::format("%.3g", value); }},
      {"%.17g", [](double value) { return error_chain::format("%.17g", value); }},
      {"%.99f", [](double value) { return error_chain::format("%.99f", value); }},
      {"%.99e", [](double value) { return error_chain::format("%.99e", value); }},
      {"%12.4f", [](double value) { return error_chain::format("%12.4f", value); }},
      {"%-12.4e", [](double value) { return error_chain::format("%-12.4e", value); }},
      {"%012.3f", [](double value) { return error_chain::format("%012.3f", value); }},
      {"%08g", [](double value) { return error_chain::format("%08g", value); }},
      {"%-9g", [](double value) { return error_chain::format("%-9g", value); }},
      {"%99.2e", [](double value) { return error_chain::format("%99.2e", value); }},
  };
  const double infinity = std::numeric_limits<double>::infinity();
  const double not_a_number = std::numeric_limits<double>::quiet_NaN();
  // Values where formatting tends to go wrong. 0.5 and 2.5 lie exactly halfway for %.0f, and
  // rounding to even gives 0 and 2. Negative zero must keep its sign. For %g, 1e-5 and 123456789
  // fall on the two sides where it changes to an exponent, giving 1e-05 and 1.23457e+08. The
  // largest and the smallest doubles stretch the digits and the exponent.
  const std::vector<double> values = {
      0.0,
      -0.0,
      1.0,
      -1.5,
      0.5,
      2.5,
      0.125,
      3.14159265358979,
      -2.0 / 3.0,
      1e-5,
      123456789.0,
      1e21,
      1e300,
      std::numeric_limits<double>::max(),
      -std::numeric_limits<double>::max(),
      std::numeric_limits<double>::min(),
      std::numeric_limits<double>::denorm_min(),
      infinity,
      -infinity,
      not_a_number,
      std::copysign(not_a_number, -1.0),
  };
  for (const FloatingDirective& directive : directives) {
    for (const double value : values) {
      // On a failure %a shows the value in hexadecimal, exactly, where a rounded decimal could
      // hide which double it was.
      EXPECT_EQ(directive.written(value), expected_text(directive.directive, value))
          << directive.directive << " of " << printed("%a", value);
    }
  }
}

TEST(Format, WritesAFloatAsTheDoubleItIs) {
  // Ten decimals are enough to tell the float from the double: 0.1F widened is 0.1000000015, while
  // 0.1 itself would give 0.1000000000.
  EXPECT_EQ(error_chain::format("%.10f", 0.1F), printed("%.10f", double{0.1F}));
  EXPECT_EQ(error_chain::format("%g", std::numeric_limits<float>::max()),
            printed("%g", double{std::numeric_limits<float>::max()}));
  EXPECT_EQ(error_chain::format("%f|%e", 1.5F, 1.5), "1.500000|1.500000e+00");
}

TEST(Format, AppendsAfterWhatIsAlreadyThereInOneGrowth) {
  std::string out = "before: ";
  error_chain::append_formatted(out, "[%s %d]", std::string(40, 'x'), 12);
  EXPECT_EQ(out, "before: [" + std::string(40, 'x') + " 12]");
  // One growth: to the capacity that reserving the final size gives at once.
  std::string reserved = "before: ";
  // This string starts from the same eight characters as `out` did, because the capacity that
  // reserve gives can depend on the one before it. The final size is 8 + 45 = 53. Growing piece by
  // piece could end at another capacity, by the library's own growth steps.
  reserved.reserve(out.size());
  EXPECT_EQ(out.capacity(), reserved.capacity());
}

TEST(Format, GrowsOnceForWidthsAndNumbersToo) {
  // Three starting points for the growth: nothing, a text short enough for the inline buffer of
  // common string implementations, and one of 40 characters that is usually on the heap already.
  const std::vector<std::string> befores = {"", "before: ", std::string(40, 'b')};
  for (const std::string& before : befores) {
    std::string out = before;
    error_chain::append_formatted(out, "[%-40s|%099d|%.99f|%60c]", "x", -1,
                                  std::numeric_limits<double>::max(), 'c');
    // Each width counts its operand: x and 39 spaces make 40, the sign, 97 zeros and the 1 make
    // 99, and 59 spaces and the c make 60. The largest double adds 309 digits, a point and 99
    // decimals, so a size reckoned without widths or digits would fall far short.
    const std::string expected =
        before + "[x" + std::string(39, ' ') + "|-" + std::string(97, '0') + "1|" +
        printed("%.99f", std::numeric_limits<double>::max()) + "|" + std::string(59, ' ') + "c]";
    EXPECT_EQ(out, expected);
    std::string reserved = before;
    reserved.reserve(out.size());
    EXPECT_EQ(out.capacity(), reserved.capacity()) << before;
  }
}

TEST(Format, GivesThePiecesInOrderWithoutBuildingTheText) {
  std::vector<std::string> pieces;
  // Each piece is a view, copied into a string at once so that the comparison does not depend on
  // how long the viewed text lasts.
  error_chain::for_each_piece([&pieces](std::string_view piece) { pieces.emplace_back(piece); },
                              "a%%b %s c%d", "it", 5);
  // An escape ends a piece after its first percent sign and the text resumes after the second, so
  // "a%%b " arrives as "a%" and "b ", each a run of the format as it stands.
  EXPECT_EQ(pieces, (std::vector<std::string>{"a%", "b ", "it", " c", "5"}));
}

TEST(Format, GivesTheFillOfAWidthAsPiecesOfItsOwn) {
  std::vector<std::string> pieces;
  error_chain::for_each_piece([&pieces](std::string_view piece) { pieces.emplace_back(piece); },
                              "%-4s|%03d|%4s|%-2s", "ab", -5, "", "");
  // Fill follows the text when aligned left and stands between sign and digits when it is zeros:
  // %03d of -5 gives "-", "0" and "5". Empty text gives no piece of its own, so %4s and %-2s of ""
  // yield their fill alone.
  EXPECT_EQ(pieces,
            (std::vector<std::string>{"ab", "  ", "|", "-", "0", "5", "|", "    ", "|", "  "}));
}

// A case whose expected text is built.
struct BuiltCase {
  const char* what;
  std::string formatted;
  // Owned, where FormatCase has a view: these texts are joined from temporaries that end with the
  // table's initializer.
  std::string expected;
};

// Used both inside an AnyError and directly as a %w operand. Its default text is the "cause" that
// the expected strings below spell out.
struct Cause {
  std::string text = "cause";
  [[nodiscard]] std::string Error() const { return text; }
};

// A wrap, or context around an error, writes its own text as a text format
// with the same directives does, before and after its cause's message:
// whether its format is planned when compiled or read when wrapped, and
// whatever room the chain it grows in has.
TEST(Format, WrapsWriteWidthsAndNumbersAsTextFormatsDo) {
  const std::filesystem::path path = "data/in.csv";
  const error_chain::AnyError cause(Cause{});
  // Only the text around %w goes through error_chain::format for the expected side; the cause's
  // message is added as a literal. The first row thus reads "    7|x: cause" on both sides.
  // Directives after a %w must still take the operands that follow the cause, as in the row where
  // %-3d writes 5 and two spaces.
  const std::vector<BuiltCase> cases = {
      {"planned", error_chain::wrap("%5d|%s: %w", 7, "x", cause).Error(),
       error_chain::format("%5d|%s: ", 7, "x") + "cause"},
      {"a width", error_chain::wrap("[%-6s] %w.", "ab", cause).Error(),
       error_chain::format("[%-6s] ", "ab") + "cause."},
      {"floats and a path",
       error_chain::wrap("%s at %08.2f (%e): %w", path, -3.5, 0.25F, cause).Error(),
       error_chain::format("%s at %08.2f (%e): ", path, -3.5, 0.25F) + "cause"},
      {"a plain value as the cause", error_chain::wrap("%c%3c %w", 'a', 'b', Cause{}).Error(),
       error_chain::format("%c%3c ", 'a', 'b') + "cause"},
      {"several causes", error_chain::wrap("%w|%4.1f|%w|%-3d", cause, 2.25, Cause{}, 5).Error(),
       "cause|" + error_chain::format("%4.1f", 2.25) + "|cause|5  "},
      {"more directives than a plan holds",
       error_chain::wrap("%d %d %d %d %5d: %w", 1, 2, 3, 4, 5, cause).Error(),
       error_chain::format("%d %d %d %d %5d: ", 1, 2, 3, 4, 5) + "cause"},
  };
  for (const BuiltCase& c : cases) {
    EXPECT_EQ(c.formatted, c.expected) << c.what;
  }
  // Grown in the room of a chain handed over whole, and in one of its own.
  error_chain::Result<int> failed = error_chain::wrap("base %w", Cause{});
  // Called on an lvalue, so `failed` still holds its chain for the next statement. The order
  // matters: after the move there would be no chain to count on here.
  const error_chain::Result<int> shared =
      failed.wrap_error("%-8s %.3g %w %c", path, 1.0 / 3.0, 'z');
  // `failed` is not read again after this. Both results are checked only once both exist, so that
  // growing this one is also shown to leave the text of `shared` as it was.
  const error_chain::Result<int> grown = std::move(failed).wrap_error("%06.1f %w", 9.25);
  // The path has 11 characters, more than the width of 8, so no fill is added: "data/in.csv 0.333
  // base cause z". The z comes from the %c after %w and must land behind the whole inner message.
  EXPECT_EQ(shared.error().Error(),
            error_chain::format("%-8s %.3g ", path, 1.0 / 3.0) + "base cause z");
  EXPECT_EQ(grown.error().Error(), error_chain::format("%06.1f ", 9.25) + "base cause");
}

TEST(Format, ANullTextPointerWritesNull) {
  // A typed pointer, since a bare nullptr would be an operand of another type. Text is otherwise
  // measured up to its terminator, which a null pointer does not have, so null needs a text of its
  // own, in format and in wrap alike.
  const char* nothing = nullptr;
  EXPECT_EQ(error_chain::format("[%s]", nothing), "[(null)]");
  EXPECT_EQ(wrap("%s: %w", nothing, NotFound{"e"}).Error(), "(null): e: no such file");
}

}  // namespace
