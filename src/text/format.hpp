// Text formatting with a single directive.
//
// A `Format<D>` is a format literal that holds exactly one `%D` directive; every
// other character is copied as it stands, except that `%%` writes one `%`. The
// literal is checked when the program is compiled, so a malformed format never
// reaches a run: it fails to build. The operand is always inserted as data and
// is never read as a format, whatever it holds.
#pragma once

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>

namespace text {

namespace detail {
// Never defined: calling one of these from the constructor below makes the
// format not a constant expression, and the compiler names the function in its
// diagnostic, which is the message the writer of a bad format gets to read.
void format_has_a_stray_percent_sign();
void format_needs_exactly_one_directive();
}  // namespace detail

// A format literal holding exactly one `%Directive` directive and no other
// directive but `%%`; anything else is rejected at compile time.
template <char Directive>
class Format {
 public:
  // Implicit, so that a string literal can be passed where a format is wanted;
  // taking the literal as an array is what lets its text be checked here.
  template <std::size_t Size>
  // NOLINTNEXTLINE(google-explicit-constructor,hicpp-explicit-conversions,*-avoid-c-arrays)
  consteval Format(const char (&literal)[Size])
      : Format(std::string_view(std::data(literal), Size - 1)) {}

  // The text before the directive and after it, with `%%` still escaped.
  [[nodiscard]] constexpr std::string_view before() const noexcept { return before_; }
  [[nodiscard]] constexpr std::string_view after() const noexcept { return after_; }

  // How many bytes the format writes around its operand.
  [[nodiscard]] constexpr std::size_t fixed_size() const noexcept { return fixed_size_; }

 private:
  consteval explicit Format(std::string_view text) {
    std::size_t directives = 0;
    std::size_t escapes = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
      if (text[at] != '%') {
        continue;
      }
      if (at + 1 == text.size()) {
        detail::format_has_a_stray_percent_sign();
      }
      const char next = text[at + 1];
      if (next == Directive) {
        ++directives;
        before_ = text.substr(0, at);
        after_ = text.substr(at + 2);
      } else if (next == '%') {
        ++escapes;
      } else {
        detail::format_has_a_stray_percent_sign();
      }
      ++at;
    }
    if (directives != 1) {
      detail::format_needs_exactly_one_directive();
    }
    fixed_size_ = text.size() - 2 - escapes;
  }

  std::string_view before_;
  std::string_view after_;
  std::size_t fixed_size_ = 0;
};

// A format whose directive is `%s`, for inserting a text.
using TextFormat = Format<'s'>;

// Appends `format` to `out` with its directive replaced by `operand`.
template <char Directive>
void append_formatted(std::string& out, Format<Directive> format, std::string_view operand);

// Returns `format` with its `%s` directive replaced by `operand`.
[[nodiscard]] inline std::string format(TextFormat format, std::string_view operand);

// Calls `write` with each piece of `format` filled with `operand`, in order,
// so that a caller can emit the result without building it first.
template <char Directive, class Write>
void for_each_piece(Format<Directive> format, std::string_view operand, Write write);

// ---------------------------------------------------------------------------

namespace detail {
// Calls `write` with the pieces of a literal part of a format, `%%` read as `%`.
template <class Write>
void for_each_unescaped_piece(std::string_view literal, Write& write) {
  for (std::size_t percent = literal.find('%'); percent != std::string_view::npos;
       percent = literal.find('%')) {
    write(literal.substr(0, percent + 1));
    literal.remove_prefix(percent + 2);
  }
  if (!literal.empty()) {
    write(literal);
  }
}
}  // namespace detail

template <char Directive, class Write>
void for_each_piece(Format<Directive> format, std::string_view operand, Write write) {
  detail::for_each_unescaped_piece(format.before(), write);
  if (!operand.empty()) {
    write(operand);
  }
  detail::for_each_unescaped_piece(format.after(), write);
}

template <char Directive>
void append_formatted(std::string& out, Format<Directive> format, std::string_view operand) {
  out.reserve(out.size() + format.fixed_size() + operand.size());
  for_each_piece(format, operand, [&out](std::string_view piece) { out.append(piece); });
}

inline std::string format(TextFormat format, std::string_view operand) {
  std::string out;
  append_formatted(out, format, operand);
  return out;
}

}  // namespace text
