// SPDX-License-Identifier: BSL-1.0
// Text formats checked at compile time.
//
// A format is a string literal with directives that each take the next
// operand: `%s` a text (anything that converts to `std::string_view`, or
// that has a `string()` giving a `std::string`, as `std::filesystem::path`
// has), `%c` a `char`, `%d` an integer in decimal, `%x` an integer in
// lower-case hexadecimal (a negative one as `-` and its magnitude, never as
// its two's complement), `%f`, `%e` and `%g` a `float` or a `double` as
// `printf` writes it in the "C" locale (six digits after the point unless a
// precision says otherwise; `inf`, `-inf`, `nan` and `-nan`, alike on every
// platform, for the values that are no numbers), and, in a wrap format only,
// `%w` for an error being wrapped, at least once (each `%w` an error
// operand, in order; see wrap.hpp); `%%` writes one `%`.
//
// Between the `%` and its letter a directive other than `%w` may hold, in
// this order: a flag, `-` to write the operand at the left of its width or
// `0` to fill a number's width with zeros after its sign (the values that
// are no numbers are filled with spaces, as `printf` fills them); a width of
// 1 to 99, the fewest bytes the operand writes, filled with spaces on the
// left unless a flag says otherwise; and, for `%f`, `%e` and `%g` only, a
// precision of `.` and 0 to 99: `%-8s`, `%5d`, `%08.3f`. A flag needs a
// width. No other flag (`+`, `#`, a space), no length modifier (`%ld`: `%d`
// takes any integer) and no other letter is supported.
//
// The literal is checked against the number and kinds of the operands when
// the program is compiled, so a malformed format, a missing or extra operand
// or an operand of the wrong kind never reaches a run: it fails to build,
// naming what is wrong (an unsupported letter by itself, as in
// `format_directive_not_supported<'n'>`). Operands are always data:
// whatever an operand holds is written as it stands, never read as a
// format.
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "error_chain/detail/address_of.hpp"
#include "error_chain/detail/config.hpp"
#include "error_chain/error.hpp"
#include "error_chain/source_location.hpp"

namespace error_chain {

namespace detail {
// Text formats have no `%w`; a wrap's `%w` takes the wrapped error as its
// operand; a context's `%w` takes no operand, as it stands for an error that
// the caller already holds.
enum class FormatUse : std::uint8_t { text, wrap, context };

struct FormatFacts;

// Checks `literal` as a format for `Use` with `Operands`, and gives what the
// check learnt of it.
template <FormatUse Use, class... Operands, std::size_t Size>
consteval FormatFacts checked_format(const char (&literal)[Size]);  // NOLINT(*-avoid-c-arrays)

// The format of a wrap or of context: `WrapFormat` and `ContextFormat` below.
template <FormatUse Use, class... Operands>
class CauseFormat;
}  // namespace detail

// A format for text: `%s`, `%c`, `%d`, `%x`, `%f`, `%e` and `%g` directives,
// one for each of `Operands` in order, and `%%`. Built only from a string
// literal that passes the checks.
template <class... Operands>
class Format {
 public:
  // Implicit, so that a literal can stand where a format is wanted; taking
  // the literal as an array is what lets the compiler check its text.
  template <std::size_t Size>
  // NOLINTNEXTLINE(google-explicit-constructor,hicpp-explicit-conversions,*-avoid-c-arrays)
  consteval Format(const char (&literal)[Size])
      : Format(detail::checked_format<detail::FormatUse::text, Operands...>(literal)) {}

  // The format as written, escapes and directives included.
  [[nodiscard]] constexpr std::string_view text() const noexcept { return text_; }

  // Which operands `%x` takes: bit `i` for operand `i`.
  [[nodiscard]] constexpr std::uint64_t hexadecimal() const noexcept { return hexadecimal_; }

  // How many bytes the format writes besides its operands' texts.
  [[nodiscard]] constexpr std::size_t literal_bytes() const noexcept { return literal_bytes_; }

 private:
  consteval explicit Format(const detail::FormatFacts& facts);

  std::string_view text_;
  std::uint64_t hexadecimal_ = 0;
  std::size_t literal_bytes_ = 0;
};

// A format for a wrap: as `Format`, with a `%w` for each error it wraps, whose
// operand is that error. It also records where it was written.
template <class... Operands>
using WrapFormat = detail::CauseFormat<detail::FormatUse::wrap, Operands...>;

// A format for context added around an error that is already at hand (see
// `Result::wrap_error`): as `WrapFormat`, but its one `%w` takes no operand.
template <class... Operands>
using ContextFormat = detail::CauseFormat<detail::FormatUse::context, Operands...>;

// `format` with each directive replaced by its operand's text.
template <class... Operands>
[[nodiscard]] std::string format(Format<std::type_identity_t<Operands>...> format,
                                 const Operands&... operands);

// Appends to `out` what `format` would return, growing `out` at most once.
template <class... Operands>
void append_formatted(std::string& out, Format<std::type_identity_t<Operands>...> format,
                      const Operands&... operands);

// Calls `write` with each piece of the formatted text in order, so that a
// caller can send the text somewhere without building it first.
template <class Write, class... Operands>
void for_each_piece(Write&& write, Format<std::type_identity_t<Operands>...> format,
                    const Operands&... operands);

// ---------------------------------------------------------------------------

namespace detail {

// The widest width and the greatest precision a directive may ask for.
inline constexpr std::size_t max_width = 99;
inline constexpr std::size_t max_precision = 99;

// A directive as a format's one reading finds it.
struct Directive {
  // The flags a directive may hold, as bits; those but `minus` and `zero`
  // are only read to be refused.
  static constexpr std::uint8_t minus = 1;
  static constexpr std::uint8_t zero = 2;
  static constexpr std::uint8_t plus = 4;
  static constexpr std::uint8_t hash = 8;
  // A precision that is not there, and a point that no digit follows.
  static constexpr std::uint16_t no_precision = 0xFFFF;
  static constexpr std::uint16_t point_alone = 0xFFFE;

  // Where its `%` stands.
  std::size_t at = 0;
  // Its letter, `%` for an escape; whatever stands there otherwise, NUL past
  // the end of the text.
  char kind = '\0';
  std::uint8_t flags = 0;
  // How many bytes of the text it takes, its letter included.
  std::uint16_t length = 2;
  // As written, up to 1,000.
  std::uint16_t width = 0;
  std::uint16_t precision = no_precision;

  // Whether it holds anything between its `%` and its letter.
  [[nodiscard]] constexpr bool is_bare() const noexcept { return length == 2; }
};

// The digits at `at` in `format`, as a number of at most 1,000; moves `at`
// past them.
constexpr std::uint16_t read_number(std::string_view format, std::size_t& at) noexcept {
  std::uint16_t number = 0;
  for (; at < format.size() && format[at] >= '0' && format[at] <= '9'; ++at) {
    const auto digit = static_cast<std::uint16_t>(format[at] - '0');
    number = number >= 100 ? std::uint16_t{1000} : static_cast<std::uint16_t>(number * 10 + digit);
  }
  return number;
}

// The directive whose `%` is at `at` in `format`.
constexpr Directive read_directive(std::string_view format, std::size_t at) noexcept {
  Directive directive;
  directive.at = at;
  std::size_t next = at + 1;
  for (; next < format.size(); ++next) {
    const std::size_t flag = std::string_view("-0+#").find(format[next]);
    if (flag == std::string_view::npos) {
      break;
    }
    directive.flags |= static_cast<std::uint8_t>(1U << flag);
  }
  directive.width = read_number(format, next);
  if (next < format.size() && format[next] == '.') {
    ++next;
    const std::size_t digits_at = next;
    directive.precision = read_number(format, next);
    if (next == digits_at) {
      directive.precision = Directive::point_alone;
    }
  }
  directive.kind = next < format.size() ? format[next] : '\0';
  directive.length = static_cast<std::uint16_t>((next < format.size() ? next + 1 : next) - at);
  return directive;
}

// The one reading of a format's text, which the checks, the plans and every
// writer of pieces go through: calls `on_directive` with each directive in
// order, an escape `%%` as one.
template <class OnDirective>
constexpr void for_each_directive(std::string_view format, OnDirective&& on_directive) {
  for (std::size_t at = format.find('%'); at != std::string_view::npos;) {
    const Directive directive = read_directive(format, at);
    on_directive(directive);
    at = format.find('%', at + directive.length);
  }
}

// A format's directives, recorded when the program is compiled so that a
// wrap need not read its format again: up to four of them (escapes included)
// in formats of up to 16,383 bytes, each as its position (14 bits) and kind
// (2 bits), when each is bare and one of `%%`, `%s`, `%d`, `%x` and `%w`.
// Longer formats, ones with more directives, and ones with any other
// directive are read again when wrapped.
struct FormatPlan {
  static constexpr std::size_t max_directives = 4;
  static constexpr std::size_t max_position = 0x3FFF;
  // The kinds of directive by their 2-bit code: `%x` is kept as `%d`, from
  // which it differs only in its operand's text, written before the plan is
  // read.
  static constexpr std::string_view kinds = "%sdw";

  std::uint64_t directives = 0;
  // How many bytes the format writes besides its operands' texts, whether
  // the plan holds every directive or not.
  std::uint32_t literal_bytes = 0;
  std::uint8_t count = 0;
  // Whether the plan holds every directive; when not, the format is read.
  bool complete = true;

  // The plan of a format `size` bytes long, before any directive is added.
  static constexpr FormatPlan of_size(std::size_t size) noexcept {
    return {0, static_cast<std::uint32_t>(size), 0, size <= max_position};
  }

  // Adds the format's next directive.
  constexpr void add(Directive directive) noexcept {
    literal_bytes -= directive.kind == '%' ? 1 : directive.length;
    const std::uint64_t code = kinds.find(directive.kind == 'x' ? 'd' : directive.kind);
    if (!complete || count == max_directives || !directive.is_bare() ||
        code == std::string_view::npos) {
      complete = false;
      return;
    }
    directives |= (std::uint64_t{directive.at & max_position} | (code << 14U)) << (16U * count);
    ++count;
  }

  // Calls `on_directive` with each directive of the plan in order, as
  // `for_each_directive` would with the format's text; `%x` comes as `%d`.
  template <class OnDirective>
  constexpr void for_each(OnDirective&& on_directive) const {
    for (std::size_t index = 0; index < count; ++index) {
      // Through 16 bits, which no size type is narrower than.
      const auto entry = static_cast<std::uint16_t>(directives >> (16 * index));
      on_directive(Directive{entry & max_position, kinds[entry >> 14U]});
    }
  }
};

// What the check of a format learns of it, in its one reading.
struct FormatFacts {
  std::string_view text;
  std::uint64_t hexadecimal = 0;
  FormatPlan plan;
  // Where `%w` stands, if anywhere.
  std::size_t cause_at = std::string_view::npos;
  // How many directives it holds, escapes included.
  std::size_t directives = 0;
};

// What a wrap reads of its format. A format hands its parts over in this,
// made only where a wrap is made, rather than itself: g++ builds a format
// whose address a call takes where the format is passed, so a `Result` on
// its way up would build it on the stack even when it holds a value (23
// instructions a line in the load workload, a fifth of its happy path).
struct WrapFormatParts {
  std::string_view text;
  SourceLocation where;
  // Where `%w` stands in the text.
  std::size_t cause_at = 0;
  // Which operands `%x` takes: bit `i` for operand `i`.
  std::uint64_t hexadecimal = 0;
  FormatPlan plan;
  // Whether the format's only directive is `%w`, so that what it writes is
  // its text as it stands on either side of `%w`: the common case, which a
  // wrap can then point into without copying it.
  bool plain = false;
  // Whether `%w` takes one of the operands: not for a context's format.
  bool cause_takes_operand = false;
};

// A format with `%w` (exactly one for a context, one or more for a wrap),
// checked for `Use`, which also records
// where it was written.
template <FormatUse Use, class... Operands>
class CauseFormat {
 public:
  // Implicit, as `Format`'s; `where` is the place of the call that passes the
  // literal.
  template <std::size_t Size>
  // NOLINTNEXTLINE(google-explicit-constructor,hicpp-explicit-conversions,*-avoid-c-arrays)
  consteval CauseFormat(const char (&literal)[Size],
                        SourceLocation where = SourceLocation::current())
      : CauseFormat(checked_format<Use, Operands...>(literal), where) {}

  // The format as written, escapes and directives included.
  [[nodiscard]] constexpr std::string_view text() const noexcept { return text_; }

  // Where the format was written.
  [[nodiscard]] constexpr SourceLocation location() const noexcept { return where_; }

  // Which operands `%x` takes: bit `i` for operand `i`.
  [[nodiscard]] constexpr std::uint64_t hexadecimal() const noexcept { return hexadecimal_; }

  // What a wrap reads of it.
  [[nodiscard]] constexpr WrapFormatParts parts() const noexcept {
    return {text_,
            where_,
            cause_at_,
            hexadecimal_,
            {plan_directives_, plan_literal_bytes_, plan_count_, plan_complete_},
            plain_,
            Use == FormatUse::wrap};
  }

 private:
  consteval CauseFormat(const FormatFacts& facts, SourceLocation where)
      : text_(facts.text),
        where_(where),
        cause_at_(facts.cause_at),
        hexadecimal_(facts.hexadecimal),
        plan_directives_(facts.plan.directives),
        plan_literal_bytes_(facts.plan.literal_bytes),
        plan_count_(facts.plan.count),
        plain_(facts.directives == 1),
        plan_complete_(facts.plan.complete) {}

  // The members go from the widest to the narrowest, with no padding between
  // them: clang 14 stores the object that a consteval constructor makes at
  // the wrong offsets when a member follows padding.
  std::string_view text_;
  SourceLocation where_;
  std::size_t cause_at_ = 0;
  std::uint64_t hexadecimal_ = 0;
  std::uint64_t plan_directives_ = 0;
  std::uint32_t plan_literal_bytes_ = 0;
  std::uint8_t plan_count_ = 0;
  bool plain_ = false;
  bool plan_complete_ = false;
};

// Never defined: reaching one of these while checking a format makes the
// format not a constant expression, and the compiler names the function in its
// diagnostic, which is the message the writer of a bad format gets to read.
void format_literal_holds_a_nul_byte();
void format_literal_is_not_nul_terminated();
void format_has_a_stray_percent_sign();
void format_has_more_directives_than_operands();
void format_has_more_operands_than_directives();
void format_directive_s_needs_a_text_operand();
void format_directive_c_needs_a_char_operand();
void format_directive_d_needs_an_integer_operand();
void format_directive_f_e_or_g_needs_a_float_or_double_operand();
void format_operand_is_a_long_double_convert_it_to_double();
void format_directive_x_needs_an_integer_operand();
void format_directive_x_takes_one_of_the_first_64_operands();
void format_directive_w_needs_an_error_operand();
void format_directive_w_is_for_wrap_formats_only();
void wrap_format_needs_exactly_one_w_directive();
void wrap_format_needs_a_w_directive();
void format_operand_is_a_null_pointer_literal();
void format_operand_is_a_Result_pass_its_error();
void format_directive_needs_no_length_modifier_d_takes_any_integer();
void format_flag_plus_is_not_supported();
void format_flag_hash_is_not_supported();
void format_flags_minus_and_zero_contradict_each_other();
void format_flag_needs_a_width();
void format_flag_0_is_for_numbers();
void format_width_is_at_most_99();
void format_precision_needs_a_digit_after_its_point();
void format_precision_is_at_most_99();
void format_precision_is_for_f_e_and_g_only();
void format_directive_w_takes_no_flag_width_or_precision();
void format_escape_takes_no_flag_width_or_precision();
// The same, for a letter that no directive is: the diagnostic names the
// function with its letter.
template <char Letter>
void format_directive_not_supported();

// Fails the check of a format, naming `letter`, a letter in `A` to `z`.
template <std::size_t... Offset>
constexpr void refuse_letter(char letter, std::index_sequence<Offset...> /*offsets*/) {
  constexpr std::array<void (*)(), sizeof...(Offset)> refusals{
      &format_directive_not_supported<static_cast<char>('A' + Offset)>...};
  refusals.at(static_cast<std::size_t>(letter - 'A'))();
}

// An owned text is one that a `string()` member gives, kept for the call.
enum class OperandKind : std::uint8_t {
  text,
  owned_text,
  character,
  integer,
  floating,
  long_double,
  error,
  null_pointer,
  result,
  other
};

template <class Value>
inline constexpr bool is_character =
    std::is_same_v<Value, char> || std::is_same_v<Value, wchar_t> ||
    std::is_same_v<Value, char8_t> || std::is_same_v<Value, char16_t> ||
    std::is_same_v<Value, char32_t>;

// Integers up to 64 bits; `bool` and the character types are not numbers.
template <class Value>
inline constexpr bool is_integer = std::is_integral_v<Value> && !std::is_same_v<Value, bool> &&
                                   !is_character<Value> && sizeof(Value) <= sizeof(std::uint64_t);

// A type whose `string()` gives its text, as `std::filesystem::path`'s does,
// without this header needing to know the type.
template <class Value>
concept has_string_member = requires(const Value& value) {
  { value.string() } -> std::same_as<std::string>;
};

template <class Operand>
consteval OperandKind kind_of() {
  using Value = std::remove_cvref_t<Operand>;
  if constexpr (error<Value>) {
    return OperandKind::error;
  } else if constexpr (std::is_null_pointer_v<Value>) {
    return OperandKind::null_pointer;
  } else if constexpr (is_result<Value>) {
    return OperandKind::result;
  } else if constexpr (std::is_convertible_v<const Value&, std::string_view>) {
    return OperandKind::text;
  } else if constexpr (is_integer<Value>) {
    return OperandKind::integer;
  } else if constexpr (std::is_same_v<Value, float> || std::is_same_v<Value, double>) {
    return OperandKind::floating;
  } else if constexpr (std::is_same_v<Value, long double>) {
    return OperandKind::long_double;
  } else if constexpr (std::is_same_v<Value, char>) {
    return OperandKind::character;
  } else if constexpr (has_string_member<Value>) {
    return OperandKind::owned_text;
  } else {
    // No directive takes such an operand, so this refuses no format that
    // would build; it says what the writer most likely meant.
    static_assert(!gives_a_message_as_no_error<Value>,
                  "this operand gives a message but is no error: at %w an operand must be an "
                  "error, a type with `std::string Error() const` (and at %s a text)");
    return OperandKind::other;
  }
}

// Checks one directive against the kind of the operand it takes.
template <FormatUse Use>
constexpr void check_directive(char directive, OperandKind kind) {
  if (kind == OperandKind::null_pointer) {
    format_operand_is_a_null_pointer_literal();
  }
  if (kind == OperandKind::result) {
    format_operand_is_a_Result_pass_its_error();
  }
  if (directive == 'w' && Use == FormatUse::text) {
    format_directive_w_is_for_wrap_formats_only();
  }
  if (directive == 's' && kind != OperandKind::text && kind != OperandKind::owned_text) {
    format_directive_s_needs_a_text_operand();
  }
  if (directive == 'c' && kind != OperandKind::character) {
    format_directive_c_needs_a_char_operand();
  }
  const bool floating = directive == 'f' || directive == 'e' || directive == 'g';
  if (floating && kind == OperandKind::long_double) {
    format_operand_is_a_long_double_convert_it_to_double();
  }
  if (floating && kind != OperandKind::floating) {
    format_directive_f_e_or_g_needs_a_float_or_double_operand();
  }
  if (directive == 'd' && kind != OperandKind::integer) {
    format_directive_d_needs_an_integer_operand();
  }
  if (directive == 'x' && kind != OperandKind::integer) {
    format_directive_x_needs_an_integer_operand();
  }
  if (directive == 'w' && kind != OperandKind::error) {
    format_directive_w_needs_an_error_operand();
  }
}

// Checks a directive's letter, and that an escape or a `%w` holds nothing
// else.
constexpr void check_letter(const Directive& directive) {
  const char kind = directive.kind;
  if (kind == '%') {
    if (!directive.is_bare()) {
      format_escape_takes_no_flag_width_or_precision();
    }
    return;
  }
  if (!((kind >= 'a' && kind <= 'z') || (kind >= 'A' && kind <= 'Z'))) {
    format_has_a_stray_percent_sign();
  }
  if (std::string_view("hljztLq").find(kind) != std::string_view::npos) {
    format_directive_needs_no_length_modifier_d_takes_any_integer();
  }
  if (std::string_view("scdxfegw").find(kind) == std::string_view::npos) {
    refuse_letter(kind, std::make_index_sequence<'z' - 'A' + 1>{});
  }
  if (kind == 'w' && !directive.is_bare()) {
    format_directive_w_takes_no_flag_width_or_precision();
  }
}

// Checks the flags, width and precision of a directive whose letter passed.
constexpr void check_spec(const Directive& directive) {
  const char kind = directive.kind;
  const std::uint8_t flags = directive.flags;
  if ((flags & Directive::plus) != 0) {
    format_flag_plus_is_not_supported();
  }
  if ((flags & Directive::hash) != 0) {
    format_flag_hash_is_not_supported();
  }
  if ((flags & Directive::minus) != 0 && (flags & Directive::zero) != 0) {
    format_flags_minus_and_zero_contradict_each_other();
  }
  if (flags != 0 && directive.width == 0) {
    format_flag_needs_a_width();
  }
  if ((flags & Directive::zero) != 0 && (kind == 's' || kind == 'c')) {
    format_flag_0_is_for_numbers();
  }
  if (directive.width > max_width) {
    format_width_is_at_most_99();
  }
  if (directive.precision == Directive::point_alone) {
    format_precision_needs_a_digit_after_its_point();
  }
  if (directive.precision != Directive::no_precision) {
    if (directive.precision > max_precision) {
      format_precision_is_at_most_99();
    }
    if (kind != 'f' && kind != 'e' && kind != 'g') {
      format_precision_is_for_f_e_and_g_only();
    }
  }
}

template <FormatUse Use, class... Operands, std::size_t Size>
consteval FormatFacts checked_format(const char (&literal)[Size]) {  // NOLINT(*-c-arrays)
  if (literal[Size - 1] != '\0') {
    format_literal_is_not_nul_terminated();
  }
  FormatFacts facts;
  facts.text = std::string_view(std::data(literal), Size - 1);
  if (facts.text.find('\0') != std::string_view::npos) {
    format_literal_holds_a_nul_byte();
  }
  facts.plan = FormatPlan::of_size(facts.text.size());
  constexpr std::array<OperandKind, sizeof...(Operands)> kinds{kind_of<Operands>()...};
  std::size_t operand = 0;
  std::size_t causes = 0;
  for_each_directive(facts.text, [&](Directive directive) {
    const char kind = directive.kind;
    facts.plan.add(directive);
    ++facts.directives;
    check_letter(directive);
    if (kind == '%') {
      return;
    }
    check_spec(directive);
    if (kind == 'w') {
      ++causes;
      facts.cause_at = directive.at;
      if (Use == FormatUse::context) {
        return;
      }
    }
    if (operand == kinds.size()) {
      format_has_more_directives_than_operands();
    }
    check_directive<Use>(kind, kinds.at(operand));
    if (kind == 'x') {
      if (operand >= 64) {
        format_directive_x_takes_one_of_the_first_64_operands();
      }
      facts.hexadecimal |= std::uint64_t{1} << operand;
    }
    ++operand;
  });
  if (Use == FormatUse::context && causes != 1) {
    wrap_format_needs_exactly_one_w_directive();
  }
  if (Use == FormatUse::wrap && causes == 0) {
    wrap_format_needs_a_w_directive();
  }
  if (operand != kinds.size()) {
    format_has_more_operands_than_directives();
  }
  return facts;
}

// Writes `magnitude`, with a minus sign when `negative`, in decimal or
// hexadecimal digits at `out`, which has room for 20 characters; answers how
// many it wrote.
ERROR_CHAIN_DETAIL_CORE std::size_t write_integer(char* out, std::uint64_t magnitude, bool negative,
                                                  bool hexadecimal) noexcept;

// The most a `%f`, `%e` or `%g` writes: a sign, the 309 digits of the
// greatest double before its point, the point, and the greatest precision.
// The compiled core checks the 309, so that this header needs no <limits>.
inline constexpr std::size_t max_double_digits = 309;
inline constexpr std::size_t max_floating_text = 1 + max_double_digits + 1 + max_precision;

// Writes `value` as `directive` (`%f`, `%e` or `%g`, with its precision)
// asks, at `out`, which has room for `max_floating_text` characters; answers
// how many it wrote. In the compiled core, so that only it holds the code.
ERROR_CHAIN_DETAIL_CORE std::size_t write_floating(char* out, double value,
                                                   const Directive& directive) noexcept;

// Gives `directives` the directive of each operand in order, `count` of
// them, from an already checked `format`: what a floating-point operand's
// text needs to be written.
ERROR_CHAIN_DETAIL_CORE void read_operand_directives(std::string_view format,
                                                     bool cause_takes_operand,
                                                     Directive* directives,
                                                     std::size_t count) noexcept;

// The text that one operand writes: a text operand's own bytes, a character,
// an integer's digits, in hexadecimal when asked, a floating-point number's
// text, and nothing for an error, whose place a wrap gives to its cause. A
// null character pointer writes "(null)". It may view the operand, so it
// lives no longer than one call. A width fills the text out where it is
// written, not here.
class OperandText {
 public:
  template <class Operand>
  // NOLINTNEXTLINE(*-member-init): `digits_` is written only where read.
  OperandText(const Operand& operand, bool hexadecimal) noexcept {
    constexpr OperandKind kind = kind_of<Operand>();
    if constexpr (kind == OperandKind::text && std::is_array_v<Operand>) {
      text_ = std::data(operand);
    } else if constexpr (kind == OperandKind::text && std::is_pointer_v<Operand>) {
      text_ = operand == nullptr ? std::string_view("(null)") : std::string_view(operand);
    } else if constexpr (kind == OperandKind::text) {
      text_ = operand;
    } else if constexpr (kind == OperandKind::character) {
      digits_[0] = operand;
      text_ = {digits_.data(), 1};
    } else if constexpr (kind == OperandKind::integer) {
      static_assert(sizeof(Operand) <= sizeof(std::uint64_t), "integers of up to 64 bits");
      bool negative = false;
      auto magnitude = static_cast<std::uint64_t>(operand);
      if constexpr (std::is_signed_v<Operand>) {
        negative = operand < 0;
        magnitude = negative ? std::uint64_t{0} - magnitude : magnitude;
      }
      text_ = {digits_.data(), write_integer(digits_.data(), magnitude, negative, hexadecimal)};
    }
  }

  // A floating-point number, written at `room` as `directive` asks; a
  // `float` as the `double` it is, as `printf` writes it.
  // NOLINTNEXTLINE(*-member-init): `digits_` is not read.
  OperandText(double value, char* room, const Directive& directive) noexcept
      : text_(room, write_floating(room, value, directive)) {}

  // The text may point into the object itself, which must therefore stay put.
  OperandText(const OperandText&) = delete;
  OperandText& operator=(const OperandText&) = delete;
  OperandText(OperandText&&) = delete;
  OperandText& operator=(OperandText&&) = delete;
  ~OperandText() = default;

  [[nodiscard]] std::string_view text() const noexcept { return text_; }

 private:
  // Enough for any integer of up to 64 bits, its sign included.
  // Left unset: only an integer or a character writes it, and only what it
  // wrote is read.
  std::array<char, 20> digits_;
  std::string_view text_;
};

// The texts of one call's operands, as the writers read them: a view of
// what `OperandTexts` made, of any count.
class OperandTextList {
 public:
  template <std::size_t Count>
  // NOLINTNEXTLINE(google-explicit-constructor,hicpp-explicit-conversions)
  OperandTextList(const std::array<OperandText, Count>& texts) noexcept
      : first_(texts.data()), size_(Count) {}

  [[nodiscard]] const OperandText* begin() const noexcept { return first_; }
  [[nodiscard]] const OperandText* end() const noexcept {
    return first_ + size_;  // NOLINT(*-pointer-arithmetic)
  }
  [[nodiscard]] const OperandText& operator[](std::size_t index) const noexcept {
    return first_[index];  // NOLINT(*-pointer-arithmetic)
  }
  [[nodiscard]] std::size_t size() const noexcept { return size_; }

 private:
  const OperandText* first_;
  std::size_t size_;
};

// What the texts of floating-point operands are written in: their
// directives, read from the format, and room for each text. Nothing where
// no operand is one, so that the call costs nothing for them.
// The room is left unset: only what a text writes in it is read.
template <std::size_t Floating, std::size_t Count>
struct FloatingRoom {  // NOLINT(*-member-init)
  std::array<Directive, Count> directives;
  std::array<std::array<char, max_floating_text>, Floating> texts;
};
template <std::size_t Count>
struct FloatingRoom<0, Count> {};

// The texts that `string()` members gave, kept for the call.
template <std::size_t Owned>
struct OwnedTexts {
  std::array<std::string, Owned> texts;
};
template <>
struct OwnedTexts<0> {};

// The texts of one call's `Operands`, those that the format's `%x` takes in
// hexadecimal; with room of its own for those that need it.
template <class... Operands>
class OperandTexts {
  static constexpr std::array<OperandKind, sizeof...(Operands)> kinds{kind_of<Operands>()...};

  // How many of the operands before `end` are of `kind`.
  static constexpr std::size_t count_of(OperandKind kind, std::size_t end) noexcept {
    std::size_t count = 0;
    for (std::size_t index = 0; index < end; ++index) {
      if (kinds.at(index) == kind) {
        ++count;
      }
    }
    return count;
  }
  static constexpr std::size_t floating = count_of(OperandKind::floating, kinds.size());
  static constexpr std::size_t owned = count_of(OperandKind::owned_text, kinds.size());

 public:
  // Reads `format`, already checked, only when some operand is a
  // floating-point number; `cause_takes_operand` says whether its `%w` takes
  // one of the operands.
  OperandTexts(std::uint64_t hexadecimal, std::string_view format, bool cause_takes_operand,
               const Operands&... operands) noexcept(owned == 0)
      : OperandTexts(std::index_sequence_for<Operands...>{}, hexadecimal, format,
                     cause_takes_operand, operands...) {}

  OperandTexts(const OperandTexts&) = delete;
  OperandTexts& operator=(const OperandTexts&) = delete;
  OperandTexts(OperandTexts&&) = delete;
  OperandTexts& operator=(OperandTexts&&) = delete;
  ~OperandTexts() = default;

  // NOLINTNEXTLINE(google-explicit-constructor,hicpp-explicit-conversions)
  operator OperandTextList() const noexcept { return texts_; }

 private:
  template <std::size_t... Index>
  OperandTexts(std::index_sequence<Index...> /*indices*/,
               [[maybe_unused]] std::uint64_t hexadecimal, std::string_view format,
               bool cause_takes_operand, const Operands&... operands)
      : floating_(read_floating(format, cause_takes_operand)),
        texts_{text_of<Index>(operands, hexadecimal)...} {}

  static FloatingRoom<floating, sizeof...(Operands)> read_floating(
      [[maybe_unused]] std::string_view format, [[maybe_unused]] bool cause_takes_operand) {
    FloatingRoom<floating, sizeof...(Operands)> room;
    if constexpr (floating != 0) {
      read_operand_directives(format, cause_takes_operand, room.directives.data(),
                              sizeof...(Operands));
    }
    return room;
  }

  template <std::size_t Index, class Operand>
  OperandText text_of(const Operand& operand, std::uint64_t hexadecimal) {
    constexpr OperandKind kind = kinds.at(Index);
    if constexpr (kind == OperandKind::floating) {
      return {static_cast<double>(operand), std::get<count_of(kind, Index)>(floating_.texts).data(),
              std::get<Index>(floating_.directives)};
    } else if constexpr (kind == OperandKind::owned_text) {
      return {std::get<count_of(kind, Index)>(owned_.texts) = operand.string(), false};
    } else {
      return {operand, ((hexadecimal >> Index) & 1U) != 0};
    }
  }

  [[no_unique_address]] FloatingRoom<floating, sizeof...(Operands)> floating_;
  [[no_unique_address]] OwnedTexts<owned> owned_;
  std::array<OperandText, sizeof...(Operands)> texts_;
};

// Where the bytes that fill a directive's width come from.
template <char Fill>
inline constexpr std::array<char, max_width> fill_bytes = [] {
  std::array<char, max_width> bytes{};
  bytes.fill(Fill);
  return bytes;
}();

// Turns the directives of an already checked format, given to it in order,
// into the pieces the format writes: gives `Sink` the text between them and
// each operand's text, filled out to its width, through `write`, none of
// them empty, and calls its `at_cause` in place of `%w`. Where the
// directives come from (the text itself, or a plan of it) is the caller's.
// The sink is held by value, so that where it writes can stay in registers.
template <class Sink>
class PieceWriter {
 public:
  PieceWriter(std::string_view format, OperandTextList operands, bool cause_takes_operand,
              Sink sink) noexcept
      : format_(format),
        operands_(operands),
        sink_(sink),
        cause_takes_operand_(cause_takes_operand) {}

  void operator()(Directive directive) {
    // An escape writes its first `%` with the text before it.
    const std::size_t literal_end = directive.kind == '%' ? directive.at + 1 : directive.at;
    write_literal(literal_end);
    start_ = directive.at + directive.length;
    if (directive.kind == '%') {
      return;
    }
    if (directive.kind == 'w') {
      sink_.at_cause();
      if (!cause_takes_operand_) {
        return;
      }
    } else if (const std::string_view text = operands_[operand_].text();
               directive.width > text.size()) {
      write_filled(text, directive);
    } else if (!text.empty()) {
      sink_.write(text);
    }
    ++operand_;
  }

  // Writes the text after the last directive, and gives the sink back.
  Sink finish() {
    write_literal(format_.size());
    return sink_;
  }

 private:
  void write_literal(std::size_t end) {
    if (end > start_) {
      // NOLINTNEXTLINE(*-pointer-arithmetic)
      sink_.write(std::string_view(format_.data() + start_, end - start_));
    }
  }

  // `text`, shorter than the directive's width, filled out to it: zeros
  // after a number's sign for `0` (spaces before `inf` and `nan`), spaces
  // after it for `-`, spaces before it otherwise.
  void write_filled(std::string_view text, const Directive& directive) {
    const std::size_t fill = directive.width - text.size();
    if ((directive.flags & Directive::minus) != 0) {
      if (!text.empty()) {
        sink_.write(text);
      }
      sink_.write({fill_bytes<' '>.data(), fill});
      return;
    }
    const std::size_t sign = !text.empty() && text.front() == '-' ? 1 : 0;
    // Only numbers take `0`: after its sign, a text is digits, or `inf` or `nan`.
    if ((directive.flags & Directive::zero) != 0 && text.size() > sign && text[sign] != 'i' &&
        text[sign] != 'n') {
      if (sign != 0) {
        sink_.write(text.substr(0, sign));
      }
      sink_.write({fill_bytes<'0'>.data(), fill});
      sink_.write(text.substr(sign));
      return;
    }
    sink_.write({fill_bytes<' '>.data(), fill});
    if (!text.empty()) {
      sink_.write(text);
    }
  }

  std::string_view format_;
  OperandTextList operands_;
  Sink sink_;
  std::size_t start_ = 0;
  std::size_t operand_ = 0;
  bool cause_takes_operand_;
};

// A sink that passes each piece of a text format to `write`; a text format
// has no `%w`.
template <class Write>
struct TextSink {
  Write* write_to;
  void write(std::string_view piece) { (*write_to)(piece); }
  static void at_cause() noexcept {}
};

// Calls `write` with each piece of an already checked text `format`, the
// operands' texts in place of their directives.
template <class Write>
void for_each_piece(std::string_view format, OperandTextList operands, Write& write) {
  PieceWriter writer(format, operands, false, TextSink<Write>{address_of(write)});
  for_each_directive(format, writer);
  writer.finish();
}

// The length of what a format writes, but for the bytes that fill widths.
inline std::size_t formatted_size(std::size_t literal_bytes, OperandTextList operands) noexcept {
  std::size_t size = literal_bytes;
  for (const OperandText& operand : operands) {
    size += operand.text().size();
  }
  return size;
}

// The bytes that fill the widths of an already checked `format`'s
// directives, whose `%w` takes one of `operands` when `cause_takes_operand`.
ERROR_CHAIN_DETAIL_CORE std::size_t fill_size(std::string_view format, bool cause_takes_operand,
                                              OperandTextList operands) noexcept;

// Appends to `out` what an already checked text `format`, with
// `literal_bytes` of its own text, writes with `operands`, growing `out` at
// most once.
ERROR_CHAIN_DETAIL_CORE void append_pieces(std::string& out, std::string_view format,
                                           std::size_t literal_bytes, OperandTextList operands);

}  // namespace detail

template <class Write, class... Operands>
void for_each_piece(Write&& write, Format<std::type_identity_t<Operands>...> format,
                    const Operands&... operands) {
  const detail::OperandTexts<Operands...> texts(format.hexadecimal(), format.text(), false,
                                                operands...);
  detail::for_each_piece(format.text(), texts, write);
}

template <class... Operands>
void append_formatted(std::string& out, Format<std::type_identity_t<Operands>...> format,
                      const Operands&... operands) {
  const detail::OperandTexts<Operands...> texts(format.hexadecimal(), format.text(), false,
                                                operands...);
  detail::append_pieces(out, format.text(), format.literal_bytes(), texts);
}

template <class... Operands>
consteval Format<Operands...>::Format(const detail::FormatFacts& facts)
    : text_(facts.text),
      hexadecimal_(facts.hexadecimal),
      literal_bytes_(facts.plan.literal_bytes) {}

template <class... Operands>
std::string format(Format<std::type_identity_t<Operands>...> format, const Operands&... operands) {
  std::string out;
  append_formatted<Operands...>(out, format, operands...);
  return out;
}

}  // namespace error_chain

#if ERROR_CHAIN_DETAIL_HEADER_ONLY
#include "error_chain/detail/core/format.hpp"
#endif
