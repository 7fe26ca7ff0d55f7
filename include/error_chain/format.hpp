// SPDX-License-Identifier: BSL-1.0
// Text formats checked at compile time.
//
// A format is a string literal with directives that each take the next
// operand: `%s` a text (anything that converts to `std::string_view`), `%d` an
// integer in decimal, `%x` an integer in lower-case hexadecimal (a negative
// one as `-` and its magnitude, never as its two's complement), and, in a wrap
// format only, `%w` for an error being wrapped, at least once (each `%w` an
// error operand, in order; see wrap.hpp); `%%` writes one `%`. The literal is checked against the
// number and kinds of the operands when the program is compiled, so a malformed format, a missing
// or extra operand or an operand of the wrong kind never reaches a run: it fails to build, naming
// what is wrong. Operands are always data: whatever an operand holds is written as it stands, never
// read as a format.
#pragma once

#include <array>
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

// A directive as a format's one reading finds it: where its `%` stands, and
// the character after it (NUL past the end of the text).
struct Directive {
  std::size_t at = 0;
  char kind = '\0';
};

// The one reading of a format's text, which the checks, the plans and every
// writer of pieces go through: calls `on_directive` with each directive in
// order, an escape `%%` as one.
template <class OnDirective>
constexpr void for_each_directive(std::string_view format, OnDirective&& on_directive) {
  for (std::size_t at = format.find('%'); at != std::string_view::npos;
       at = format.find('%', at + 2)) {
    on_directive(Directive{at, at + 1 < format.size() ? format[at + 1] : '\0'});
  }
}

// A format's directives, recorded when the program is compiled so that a
// wrap need not read its format again: up to four of them (escapes included)
// in formats of up to 16,383 bytes, each as its position (14 bits) and kind
// (2 bits). Longer formats, or ones with more directives, are read again
// when wrapped.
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
    literal_bytes -= directive.kind == '%' ? 1 : 2;
    if (count == max_directives) {
      complete = false;
      return;
    }
    const std::uint64_t code = kinds.find(directive.kind == 'x' ? 'd' : directive.kind);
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
void format_directive_d_needs_an_integer_operand();
void format_directive_x_needs_an_integer_operand();
void format_directive_x_takes_one_of_the_first_64_operands();
void format_directive_w_needs_an_error_operand();
void format_directive_w_is_for_wrap_formats_only();
void wrap_format_needs_exactly_one_w_directive();
void wrap_format_needs_a_w_directive();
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
    if (kind == '%') {
      return;
    }
    if (kind != 's' && kind != 'd' && kind != 'x' && kind != 'w') {
      format_has_a_stray_percent_sign();
    }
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

// The texts of one call's operands, as the writers read them: a view of
// what `operand_texts` made, of any count.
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

 private:
  const OperandText* first_;
  std::size_t size_;
};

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

// Turns the directives of an already checked format, given to it in order,
// into the pieces the format writes: gives `Sink` the text between them and
// each operand's text through `write`, none of them empty, and calls its
// `at_cause` in place of `%w`. Where the directives come from (the text
// itself, or a plan of it) is the caller's. The sink is held by value, so
// that where it writes can stay in registers.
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
    start_ = directive.at + 2;
    if (directive.kind == '%') {
      return;
    }
    if (directive.kind == 'w') {
      sink_.at_cause();
      if (!cause_takes_operand_) {
        return;
      }
    } else if (const std::string_view text = operands_[operand_].text(); !text.empty()) {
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

// The length of what a format writes.
inline std::size_t formatted_size(std::size_t literal_bytes, OperandTextList operands) noexcept {
  std::size_t size = literal_bytes;
  for (const OperandText& operand : operands) {
    size += operand.text().size();
  }
  return size;
}

// Appends to `out` what an already checked text `format`, with
// `literal_bytes` of its own text, writes with `operands`, growing `out` at
// most once.
ERROR_CHAIN_DETAIL_CORE void append_pieces(std::string& out, std::string_view format,
                                           std::size_t literal_bytes, OperandTextList operands);

}  // namespace detail

template <class Write, class... Operands>
void for_each_piece(Write&& write, Format<std::type_identity_t<Operands>...> format,
                    const Operands&... operands) {
  const detail::OperandTexts<Operands...> texts =
      detail::operand_texts(format.hexadecimal(), operands...);
  detail::for_each_piece(format.text(), texts, write);
}

template <class... Operands>
void append_formatted(std::string& out, Format<std::type_identity_t<Operands>...> format,
                      const Operands&... operands) {
  const detail::OperandTexts<Operands...> texts =
      detail::operand_texts(format.hexadecimal(), operands...);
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
