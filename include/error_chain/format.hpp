// SPDX-License-Identifier: BSL-1.0
// Text formats checked at compile time.
//
// A format is a string literal with directives that each take the next
// operand: `%s` a text (anything that converts to `std::string_view`), `%d` an
// integer in decimal, `%x` an integer in lower-case hexadecimal (a negative
// one as `-` and its magnitude, never as its two's complement), and, in a wrap
// format only, exactly one `%w` for the error being wrapped; `%%` writes one
// `%`. The literal is checked against the number and
// kinds of the operands when the program is compiled, so a malformed format,
// a missing or extra operand or an operand of the wrong kind never reaches a
// run: it fails to build, naming what is wrong. Operands are always data:
// whatever an operand holds is written as it stands, never read as a format.
#pragma once

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "error_chain/detail/config.hpp"
#include "error_chain/error.hpp"
#include "error_chain/source_location.hpp"

namespace error_chain {

namespace detail {
// Text formats have no `%w`; a wrap's `%w` takes the wrapped error as its
// operand; a context's `%w` takes no operand, as it stands for an error that
// the caller already holds.
enum class FormatUse : std::uint8_t { text, wrap, context };

template <FormatUse Use, class... Operands, std::size_t Size>
consteval std::string_view checked_format(const char (&literal)[Size]);  // NOLINT(*-avoid-c-arrays)

// Which operands a checked format writes in hexadecimal, one bit each.
template <FormatUse Use>
consteval std::uint64_t hexadecimal_operands(std::string_view format);
}  // namespace detail

// A format for text: `%s`, `%d` and `%x` directives, one for each of
// `Operands` in order, and `%%`. Built only from a string literal that passes the checks.
template <class... Operands>
class Format {
 public:
  // Implicit, so that a literal can stand where a format is wanted; taking
  // the literal as an array is what lets the compiler check its text.
  template <std::size_t Size>
  // NOLINTNEXTLINE(google-explicit-constructor,hicpp-explicit-conversions,*-avoid-c-arrays)
  consteval Format(const char (&literal)[Size])
      : text_(detail::checked_format<detail::FormatUse::text, Operands...>(literal)),
        hexadecimal_(detail::hexadecimal_operands<detail::FormatUse::text>(text_)) {}

  // The format as written, escapes and directives included.
  [[nodiscard]] constexpr std::string_view text() const noexcept { return text_; }

  // Which operands `%x` takes: bit `i` for operand `i`.
  [[nodiscard]] constexpr std::uint64_t hexadecimal() const noexcept { return hexadecimal_; }

 private:
  std::string_view text_;
  std::uint64_t hexadecimal_;
};

namespace detail {

// Where a wrap format's directives stand and what each is, worked out when
// the program is compiled, so that a wrap need not scan its format: up to
// four directives (escapes included) in formats of up to 16,383 bytes, each
// as its position (14 bits) and kind (2 bits). Longer formats, or ones with
// more directives, are scanned when wrapped.
struct FormatPlan {
  enum Kind : std::uint8_t { escape, text, integer, cause };
  static constexpr std::size_t max_directives = 4;
  static constexpr std::size_t max_position = 0x3FFF;

  std::uint64_t directives = 0;
  std::uint32_t literal_bytes = 0;
  std::uint8_t count = 0;
  // Whether the plan holds every directive; when not, the format is scanned.
  bool complete = true;

  [[nodiscard]] constexpr std::size_t position(std::size_t index) const noexcept {
    // Through 16 bits, which no size type is narrower than.
    return static_cast<std::uint16_t>(directives >> (16 * index)) & max_position;
  }
  [[nodiscard]] constexpr Kind kind(std::size_t index) const noexcept {
    return static_cast<Kind>((directives >> (16 * index + 14)) & 0x3U);
  }

  static constexpr FormatPlan of(std::string_view format) noexcept {
    FormatPlan plan;
    plan.complete = format.size() <= max_position;
    std::size_t literal = format.size();
    for (std::size_t at = format.find('%'); at != std::string_view::npos;
         at = format.find('%', at + 2)) {
      const char directive = format[at + 1];
      const Kind kind = directive == '%'   ? escape
                        : directive == 's' ? text
                        : directive == 'w' ? cause
                                           : integer;
      literal -= kind == escape ? 1 : 2;
      if (plan.count == max_directives) {
        plan.complete = false;
        continue;
      }
      plan.directives |=
          (std::uint64_t{at & max_position} | (static_cast<std::uint64_t>(kind) << 14U))
          << (16U * plan.count);
      ++plan.count;
    }
    plan.literal_bytes = static_cast<std::uint32_t>(literal);
    return plan;
  }
};

// A format with exactly one `%w`, checked for `Use`, which also records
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
      : text_(checked_format<Use, Operands...>(literal)),
        where_(where),
        cause_at_(text_.find("%w")),
        hexadecimal_(hexadecimal_operands<Use>(text_)),
        plan_directives_(FormatPlan::of(text_).directives),
        plan_literal_bytes_(FormatPlan::of(text_).literal_bytes),
        plan_count_(FormatPlan::of(text_).count),
        plain_(sizeof...(Operands) == (Use == FormatUse::wrap ? 1 : 0) &&
               text_.find("%%") == std::string_view::npos),
        plan_complete_(FormatPlan::of(text_).complete) {}

  // The format as written, escapes and directives included.
  [[nodiscard]] constexpr std::string_view text() const noexcept { return text_; }

  // Where the format was written.
  [[nodiscard]] constexpr SourceLocation location() const noexcept { return where_; }

  // Whether the format's only directive is `%w`, with no escapes, so that
  // what it writes is its text as it stands on either side of `%w`: the
  // common case, which a wrap can then copy without reading the format.
  [[nodiscard]] constexpr bool plain() const noexcept { return plain_; }

  // Where `%w` stands in the format's text.
  [[nodiscard]] constexpr std::size_t cause_at() const noexcept { return cause_at_; }

  // Whether `%w` takes one of `Operands`.
  [[nodiscard]] static constexpr bool cause_takes_operand() noexcept {
    return Use == FormatUse::wrap;
  }

  // Which operands `%x` takes: bit `i` for operand `i`.
  [[nodiscard]] constexpr std::uint64_t hexadecimal() const noexcept { return hexadecimal_; }

  // Where its directives stand.
  [[nodiscard]] constexpr FormatPlan plan() const noexcept {
    return {plan_directives_, plan_literal_bytes_, plan_count_, plan_complete_};
  }

 private:
  // The members go from the widest to the narrowest, with no padding between
  // them: clang 14 stores the object that a consteval constructor makes at
  // the wrong offsets when a member follows padding.
  std::string_view text_;
  SourceLocation where_;
  std::size_t cause_at_;
  std::uint64_t hexadecimal_;
  std::uint64_t plan_directives_;
  std::uint32_t plan_literal_bytes_;
  std::uint8_t plan_count_;
  bool plain_;
  bool plan_complete_;
};

}  // namespace detail

// A format for a wrap: as `Format`, with exactly one `%w` whose operand is the
// error being wrapped. It also records where it was written.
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

// Never defined: reaching one of these while checking a format makes the
// format not a constant expression, and the compiler names the function in its
// diagnostic, which is the message the writer of a bad format gets to read.
void format_literal_holds_a_nul_byte();
void format_literal_is_not_nul_terminated();
void format_has_a_stray_percent_sign();
void format_has_more_directives_than_operands();
void format_has_more_operands_than_directives();
void format_directive_s_needs_a_text_operand();
void format_directive_d_needs_an_integer_operand();
void format_directive_x_needs_an_integer_operand();
void format_directive_x_takes_one_of_the_first_64_operands();
void format_directive_w_needs_an_error_operand();
void format_directive_w_is_for_wrap_formats_only();
void wrap_format_needs_exactly_one_w_directive();
void format_operand_is_a_null_pointer_literal();
void format_operand_is_a_Result_pass_its_error();

enum class OperandKind : std::uint8_t { text, integer, error, null_pointer, result, other };

template <class Value>
inline constexpr bool is_result = false;
template <class T>
inline constexpr bool is_result<Result<T>> = true;

template <class Value>
inline constexpr bool is_character =
    std::is_same_v<Value, char> || std::is_same_v<Value, wchar_t> ||
    std::is_same_v<Value, char8_t> || std::is_same_v<Value, char16_t> ||
    std::is_same_v<Value, char32_t>;

// Integers up to 64 bits; `bool` and the character types are not numbers.
template <class Value>
inline constexpr bool is_integer = std::is_integral_v<Value> && !std::is_same_v<Value, bool> &&
                                   !is_character<Value> && sizeof(Value) <= sizeof(std::uint64_t);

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
  } else {
    return OperandKind::other;
  }
}

// Checks one directive against the kind of the operand it takes.
template <FormatUse Use>
consteval void check_directive(char directive, OperandKind kind) {
  if (kind == OperandKind::null_pointer) {
    format_operand_is_a_null_pointer_literal();
  }
  if (kind == OperandKind::result) {
    format_operand_is_a_Result_pass_its_error();
  }
  if (directive == 'w' && Use == FormatUse::text) {
    format_directive_w_is_for_wrap_formats_only();
  }
  if (directive == 's' && kind != OperandKind::text) {
    format_directive_s_needs_a_text_operand();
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

template <FormatUse Use, class... Operands, std::size_t Size>
consteval std::string_view checked_format(const char (&literal)[Size]) {  // NOLINT(*-c-arrays)
  if (literal[Size - 1] != '\0') {
    format_literal_is_not_nul_terminated();
  }
  const std::string_view text(std::data(literal), Size - 1);
  if (text.find('\0') != std::string_view::npos) {
    format_literal_holds_a_nul_byte();
  }
  constexpr std::array<OperandKind, sizeof...(Operands)> kinds{kind_of<Operands>()...};
  std::size_t operand = 0;
  std::size_t causes = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] != '%') {
      continue;
    }
    ++at;
    const char directive = at < text.size() ? text[at] : '\0';
    if (directive == '%') {
      continue;
    }
    if (directive != 's' && directive != 'd' && directive != 'x' && directive != 'w') {
      format_has_a_stray_percent_sign();
    }
    if (directive == 'w' && Use == FormatUse::context) {
      ++causes;
      continue;
    }
    if (operand == kinds.size()) {
      format_has_more_directives_than_operands();
    }
    check_directive<Use>(directive, kinds.at(operand));
    if (directive == 'w') {
      ++causes;
    }
    ++operand;
  }
  if (Use != FormatUse::text && causes != 1) {
    wrap_format_needs_exactly_one_w_directive();
  }
  if (operand != kinds.size()) {
    format_has_more_operands_than_directives();
  }
  return text;
}

template <FormatUse Use>
consteval std::uint64_t hexadecimal_operands(std::string_view format) {
  std::uint64_t operands = 0;
  std::size_t operand = 0;
  for (std::size_t at = format.find('%'); at != std::string_view::npos;
       at = format.find('%', at + 2)) {
    const char directive = format[at + 1];
    if (directive == '%' || (directive == 'w' && Use == FormatUse::context)) {
      continue;
    }
    if (directive == 'x') {
      if (operand >= 64) {
        format_directive_x_takes_one_of_the_first_64_operands();
      }
      operands |= std::uint64_t{1} << operand;
    }
    ++operand;
  }
  return operands;
}

// The text that one operand writes: a text operand's own bytes, an integer's
// digits, in hexadecimal when asked, and nothing for an error, whose place a wrap gives to its
// cause. A null character pointer writes "(null)". It may view the operand, so
// it lives no longer than one call.
class OperandText {
 public:
  template <class Operand>
  // NOLINTNEXTLINE(*-member-init): `digits_` is written only by an integer.
  OperandText(const Operand& operand, bool hexadecimal) noexcept {
    constexpr OperandKind kind = kind_of<Operand>();
    if constexpr (kind == OperandKind::text && std::is_array_v<Operand>) {
      text_ = std::data(operand);
    } else if constexpr (kind == OperandKind::text && std::is_pointer_v<Operand>) {
      text_ = operand == nullptr ? std::string_view("(null)") : std::string_view(operand);
    } else if constexpr (kind == OperandKind::text) {
      text_ = operand;
    } else if constexpr (kind == OperandKind::integer) {
      const std::to_chars_result written = std::to_chars(
          digits_.data(), digits_.data() + digits_.size(), operand, hexadecimal ? 16 : 10);
      text_ =
          std::string_view(digits_.data(), static_cast<std::size_t>(written.ptr - digits_.data()));
    }
  }

  // The text may point into the object itself, which must therefore stay put.
  OperandText(const OperandText&) = delete;
  OperandText& operator=(const OperandText&) = delete;
  OperandText(OperandText&&) = delete;
  OperandText& operator=(OperandText&&) = delete;
  ~OperandText() = default;

  [[nodiscard]] std::string_view text() const noexcept { return text_; }

 private:
  // Enough for any integer of up to 64 bits, its sign included.
  // Left unset: only an integer writes it, and only what it wrote is read.
  std::array<char, 20> digits_;
  std::string_view text_;
};

template <class... Operands>
using OperandTexts = std::array<OperandText, sizeof...(Operands)>;

template <std::size_t... Index, class... Operands>
OperandTexts<Operands...> operand_texts(std::uint64_t hexadecimal,
                                        std::index_sequence<Index...> /*indices*/,
                                        const Operands&... operands) noexcept {
  return {OperandText(operands, ((hexadecimal >> Index) & 1U) != 0)...};
}

// The texts of `operands`, those that `hexadecimal` marks in hexadecimal.
template <class... Operands>
OperandTexts<Operands...> operand_texts(std::uint64_t hexadecimal,
                                        const Operands&... operands) noexcept {
  return operand_texts(hexadecimal, std::index_sequence_for<Operands...>{}, operands...);
}

// Calls `write` with each piece of an already checked `format`, the operands'
// texts in place of their directives, and `at_cause` in place of `%w`.
template <class Write, class AtCause>
void for_each_piece(std::string_view format, std::span<const OperandText> operands, Write& write,
                    AtCause& at_cause, bool cause_takes_operand = true) {
  std::size_t operand = 0;
  std::size_t start = 0;
  for (std::size_t at = format.find('%'); at != std::string_view::npos;
       at = format.find('%', start)) {
    const char directive = format[at + 1];
    // An escape writes its first `%` with the text before it.
    const std::size_t literal_end = directive == '%' ? at + 1 : at;
    if (literal_end > start) {
      write(format.substr(start, literal_end - start));
    }
    start = at + 2;
    if (directive == '%') {
      continue;
    }
    if (directive == 'w') {
      at_cause();
      if (!cause_takes_operand) {
        continue;
      }
    } else if (const std::string_view text = operands[operand].text(); !text.empty()) {
      write(text);
    }
    ++operand;
  }
  if (start < format.size()) {
    write(format.substr(start));
  }
}

// How many bytes `for_each_piece` writes before `%w` and after it.
struct PieceSizes {
  std::size_t before_cause = 0;
  std::size_t after_cause = 0;
};

inline PieceSizes piece_sizes(std::string_view format, std::span<const OperandText> operands,
                              bool cause_takes_operand = true) {
  PieceSizes sizes;
  std::size_t* current = &sizes.before_cause;
  auto count = [&current](std::string_view piece) { *current += piece.size(); };
  auto switch_sides = [&current, &sizes] { current = &sizes.after_cause; };
  for_each_piece(format, operands, count, switch_sides, cause_takes_operand);
  return sizes;
}

// A text format has no `%w`, so this is never called.
inline void no_cause() noexcept {}

}  // namespace detail

template <class Write, class... Operands>
void for_each_piece(Write&& write, Format<std::type_identity_t<Operands>...> format,
                    const Operands&... operands) {
  const detail::OperandTexts<Operands...> texts =
      detail::operand_texts(format.hexadecimal(), operands...);
  detail::for_each_piece(format.text(), texts, write, detail::no_cause);
}

template <class... Operands>
void append_formatted(std::string& out, Format<std::type_identity_t<Operands>...> format,
                      const Operands&... operands) {
  const detail::OperandTexts<Operands...> texts =
      detail::operand_texts(format.hexadecimal(), operands...);
  out.reserve(out.size() + detail::piece_sizes(format.text(), texts).before_cause);
  auto append = [&out](std::string_view piece) { out.append(piece); };
  detail::for_each_piece(format.text(), texts, append, detail::no_cause);
}

template <class... Operands>
std::string format(Format<std::type_identity_t<Operands>...> format, const Operands&... operands) {
  std::string out;
  append_formatted<Operands...>(out, format, operands...);
  return out;
}

}  // namespace error_chain
