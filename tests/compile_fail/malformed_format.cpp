// SPDX-License-Identifier: BSL-1.0
// Compiled once per case by the tests: each MALFORMED case holds a format, a
// comparison or an error type that must not build, and case 0 holds
// well-formed ones that must, which shows that the failures come from those
// lines alone.

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "error_chain/any_error.hpp"
#include "error_chain/find_in_chain.hpp"
#include "error_chain/format.hpp"
#include "error_chain/result.hpp"
#include "error_chain/wrap.hpp"
#include "field_errors.hpp"

// Error types that declare a member the layer reads by name in a spelling it
// cannot use, or that are no errors at all: each only for its own case.
namespace {
#if MALFORMED == 20
// `Is` is const and returns bool like a usable one; only its parameter, one concrete error type,
// does not fit.
struct WrongIs {
  [[nodiscard]] std::string Error() const { return "wrong is"; }
  [[nodiscard]] bool Is(const field_errors::CustomError& /*other*/) const { return true; }
};
#elif MALFORMED == 21
// `cause` lacks a const qualifier, so it cannot be called on a const object, although what it
// returns would do.
struct MutableCause {
  error_chain::AnyError reason;
  [[nodiscard]] std::string Error() const { return "mutable cause"; }
  const error_chain::AnyError& cause() { return reason; }
};
#elif MALFORMED == 22
// Holds text but has no `Error()`, so nothing makes it an error type.
struct NoMessage {
  std::string text;
};
#elif MALFORMED == 36
// Either member would do alone; declaring both is what must not build. The span covers the single
// member `reason`, so it is valid only while this object lives.
struct BothCauses {
  error_chain::AnyError reason;
  [[nodiscard]] std::string Error() const { return "both"; }
  [[nodiscard]] const error_chain::AnyError& cause() const { return reason; }
  [[nodiscard]] std::span<const error_chain::AnyError> causes() const { return {&reason, 1}; }
};
#elif MALFORMED == 37
// `causes` has the right name and constness, but its elements are strings and not errors.
struct CausesOfStrings {
  std::vector<std::string> names;
  [[nodiscard]] std::string Error() const { return "strings"; }
  [[nodiscard]] const std::vector<std::string>& causes() const { return names; }
};
#elif MALFORMED == 39
// The text comes from `message()`, which does not stand in for `Error()`.
struct MessageOnly {
  [[nodiscard]] std::string message() const { return "message only"; }
};
#elif MALFORMED == 40
// Differs from a usable error type only in the case of one letter, which C++ treats as another
// name.
struct LowerCaseError {
  [[nodiscard]] std::string error() const { return "lower case"; }
};
#elif MALFORMED == 41
// The macro returns the error from the enclosing function, which a void function cannot do.
void pass_up_from_void(const error_chain::Result<int>& failed) { ERROR_CHAIN_TRY(failed); }
#elif MALFORMED == 42
// The same for the assigning macro. The cast uses `value`, so that an unused variable adds no
// diagnostic of its own.
void assign_in_void(const error_chain::Result<int>& failed) {
  ERROR_CHAIN_TRY_ASSIGN(const int value, failed);
  static_cast<void>(value);
}
#elif MALFORMED == 23
// `Error()` is well formed here; the space inside `error_name` is what is refused.
struct SpacedName {
  static constexpr std::string_view error_name = "two words";
  [[nodiscard]] std::string Error() const { return "spaced"; }
};
#endif
}  // namespace

// The preprocessor keeps one branch of this body. A number without a branch leaves a main that
// builds, so a new case needs its branch here before its failure can mean anything.
int main() {
  const field_errors::CustomError record{"Test1"};
  const std::string path = "a.toml";
  // Many cases use only one of these two or neither; the casts keep unused-variable warnings out
  // of their diagnostics.
  static_cast<void>(record);
  static_cast<void>(path);
#if MALFORMED == 0
  // `%%` takes no operand, so `record` goes to `%w` although it is the second directive's
  // neighbour in the text.
  const error_chain::AnyError wrapped = error_chain::wrap("Test3 %w (100%%)", record);
  // Operands go to directives in order, and `%w` also accepts an error that is already wrapped.
  const error_chain::AnyError context = error_chain::wrap("%s, try %d: %w", path, 2, wrapped);
  // Six characters and the terminator make exactly 7, the size that a named array needs. Cases 14
  // and 15 miss it on either side, with 16 and 6.
  static constexpr char exact[7] = "ctx %w";
  const error_chain::AnyError from_array = error_chain::wrap(exact, context);
  const error_chain::Result<int> failed = record;
  // Only `%s` and `%d` get operands, because the result supplies its own error for `%w`.
  const error_chain::Result<int> wrapped_result = failed.wrap_error("at %s, try %d: %w", path, 2);
  if (wrapped_result.has_value()) {
    return 1;
  }
  const error_chain::AnyError hexadecimal = error_chain::wrap("code %x: %w", 0x1F, record);
  if (!hexadecimal) {
    return 1;
  }
  // Covers the accepted flags, widths and precisions together. Read as printf reads them, `%05d`
  // turns -1 into -0001 and `%08.3f` turns 2.5 into 0002.500. A float and a filesystem path are
  // accepted operands too.
  const std::string numbers = error_chain::format("%-5s|%05d|%08.3f|%.0e|%g|%3c|%s", "a", -1, 2.5,
                                                  1e3, 0.5F, 'c', std::filesystem::path("p"));
  if (numbers.empty()) {
    return 1;
  }
  return error_chain::format("%s %d", from_array.Error(), 1).empty() ? 1 : 0;
#elif MALFORMED == 1
  // No `%w` at all, so the error would have no place in the message.
  return error_chain::wrap("Test3", record) ? 0 : 1;
#elif MALFORMED == 2
  return error_chain::wrap("%w and %w", record) ? 0 : 1;
#elif MALFORMED == 3
  // The operand count matches, but `%s` does not do the work of `%w`.
  return error_chain::wrap("Test3 %s", record) ? 0 : 1;
#elif MALFORMED == 4
  // The percent sign after 50 is not doubled, so a space stands where a directive letter belongs.
  return error_chain::format("50% of %s", "it").empty() ? 1 : 0;
#elif MALFORMED == 5
  // The format ends right after its last percent sign.
  return error_chain::format("%s %", "it").empty() ? 1 : 0;
#elif MALFORMED == 6
  // `%w` belongs to wrapping; plain formatting has no error to link.
  return error_chain::format("field: %w", record).empty() ? 1 : 0;
#elif MALFORMED == 7
  // The array is not constant, so its text cannot be read while compiling, which is when formats
  // are checked.
  char runtime_format[] = "field: %s";
  return error_chain::format(runtime_format, "it").empty() ? 1 : 0;
#elif MALFORMED == 8
  return error_chain::format("%s and %s", path).empty() ? 1 : 0;
#elif MALFORMED == 9
  return error_chain::format("%s", path, path).empty() ? 1 : 0;
#elif MALFORMED == 10
  return error_chain::format("%d", path).empty() ? 1 : 0;
#elif MALFORMED == 11
  return error_chain::format("%s", 3).empty() ? 1 : 0;
#elif MALFORMED == 12
  // The operands are swapped: `path` lands on `%w` and `record` on `%s`.
  return error_chain::wrap("%w: %s", path, record) ? 0 : 1;
#elif MALFORMED == 13
  // The NUL comes before `%w`, so read as a C string the text would end at "ctx".
  return error_chain::wrap("ctx\0 %w", record) ? 0 : 1;
#elif MALFORMED == 14
  static constexpr char longer_than_its_text[16] = "ctx %w";
  return error_chain::wrap(longer_than_its_text, record) ? 0 : 1;
#elif MALFORMED == 15
  static constexpr char unterminated[6] = {'c', 't', 'x', ' ', '%', 'w'};
  return error_chain::wrap(unterminated, record) ? 0 : 1;
#elif MALFORMED == 16
  return error_chain::wrap("%w", record) == record ? 0 : 1;
#elif MALFORMED == 17
  // Case 16 with the sides exchanged and `!=`, so the refusal must hold for both orders and both
  // operators.
  return record != error_chain::AnyError(record) ? 0 : 1;
#elif MALFORMED == 18
  // A bool is an integral type in C++, yet `%d` must not take it.
  return error_chain::format("%d", true).empty() ? 1 : 0;
#elif MALFORMED == 19
  return error_chain::format("%s", nullptr).empty() ? 1 : 0;
#elif MALFORMED == 20
  return error_chain::AnyError(WrongIs{}) ? 0 : 1;
#elif MALFORMED == 21
  return error_chain::wrap("%w", MutableCause{}) ? 0 : 1;
#elif MALFORMED == 22
  const error_chain::AnyError error(NoMessage{"x"});
  return error ? 0 : 1;
#elif MALFORMED == 23
  return error_chain::AnyError(SpacedName{}) ? 0 : 1;
#elif MALFORMED == 24
  // `record` could initialize either the value or the error, so the conversion is ambiguous.
  const error_chain::Result<field_errors::CustomError> either = record;
  return either.has_value() ? 0 : 1;
#elif MALFORMED == 25
  const error_chain::Result<int> failed = record;
  return failed.wrap_error("%w and %w").has_value() ? 0 : 1;
#elif MALFORMED == 26
  const error_chain::Result<int> failed = record;
  return failed.wrap_error("line %d: %w", path).has_value() ? 0 : 1;
#elif MALFORMED == 27
  const error_chain::Result<error_chain::AnyError> either = error_chain::AnyError(record);
  return either.has_value() ? 0 : 1;
#elif MALFORMED == 28
  return error_chain::format("%x", path).empty() ? 1 : 0;
#elif MALFORMED == 29
  const error_chain::Result<int> failed = record;
  return failed.wrap_error("code %x: %w", 1.5).has_value() ? 0 : 1;
#elif MALFORMED == 30
  const error_chain::Result<int> failed = record;
  // This returns from main, whose int cannot be made from an error.
  ERROR_CHAIN_TRY(failed);
  return 0;
#elif MALFORMED == 31
  const error_chain::Result<int> failed = record;
  // The lambda names no return type, and none can be deduced from what the macro returns.
  auto check = [&] { ERROR_CHAIN_TRY(failed); };
  check();
  return 0;
#elif MALFORMED == 32
  const error_chain::Result<int> failed = record;
  const error_chain::AnyError error = failed;
  return error ? 0 : 1;
#elif MALFORMED == 33
  const error_chain::Result<int> failed = record;
  return error_chain::wrap("again: %w", failed) ? 0 : 1;
#elif MALFORMED == 34
  const error_chain::Result<int> failed = record;
  // Moving makes `error()` yield an rvalue, which is treated as a temporary chain that a found
  // error must not point into.
  return error_chain::first_in_chain<field_errors::CustomError>(std::move(failed).error()) ? 0 : 1;
#elif MALFORMED == 36
  return error_chain::AnyError(BothCauses{}) ? 0 : 1;
#elif MALFORMED == 37
  return error_chain::AnyError(CausesOfStrings{}) ? 0 : 1;
#elif MALFORMED == 38
  // Unlike case 2 the operands match the directives in number, so the count of `%w` is tested by
  // itself.
  return error_chain::wrap("%w and %w", record, path) ? 0 : 1;
#elif MALFORMED == 39
  const error_chain::Result<int> failed = MessageOnly{};
  return failed.has_value() ? 0 : 1;
#elif MALFORMED == 40
  return error_chain::wrap("reading: %w", LowerCaseError{}) ? 0 : 1;
#elif MALFORMED == 41
  // `record` converts to a failed Result at the call, so the error arises inside the function and
  // not here.
  pass_up_from_void(record);
  return 0;
#elif MALFORMED == 42
  assign_in_void(record);
  return 0;
#elif MALFORMED == 43
  return error_chain::format("%f", 3).empty() ? 1 : 0;
#elif MALFORMED == 44
  return error_chain::format("%n", 3).empty() ? 1 : 0;
#elif MALFORMED == 45
  // The operand really is a long; the modifier is refused because `%d` takes integers of any size.
  return error_chain::format("%ld", 3L).empty() ? 1 : 0;
#elif MALFORMED == 46
  return error_chain::format("%.3d", 3).empty() ? 1 : 0;
#elif MALFORMED == 47
  // Zero padding is for numbers, while the operand here is text.
  return error_chain::format("%05s", path).empty() ? 1 : 0;
#elif MALFORMED == 48
  return error_chain::format("%-05d", 3).empty() ? 1 : 0;
#elif MALFORMED == 49
  return error_chain::format("%100d", 3).empty() ? 1 : 0;
#elif MALFORMED == 50
  return error_chain::wrap("%5w", record) ? 0 : 1;
#elif MALFORMED == 51
  // 65 is an int, and it is not converted to a character.
  return error_chain::format("%c", 65).empty() ? 1 : 0;
#elif MALFORMED == 52
  return error_chain::format("%f", 1.5L).empty() ? 1 : 0;
#elif MALFORMED == 53
  return error_chain::format("%+d", 3).empty() ? 1 : 0;
#elif MALFORMED == 54
  // The minus flag has no width to align within.
  return error_chain::format("%-d", 3).empty() ? 1 : 0;
#elif MALFORMED == 55
  return error_chain::format("%.f", 1.5).empty() ? 1 : 0;
#elif MALFORMED == 56
  // A doubled percent sign takes no width between its two halves.
  return error_chain::format("%5%").empty() ? 1 : 0;
#elif MALFORMED == 57
  // Precision stops at 99, so 100 is the first value refused.
  return error_chain::format("%.100f", 1.5).empty() ? 1 : 0;
#elif MALFORMED == 58
  return error_chain::format("%#x", 3).empty() ? 1 : 0;
#elif MALFORMED == 59
  const error_chain::Result<int> failed = record;
  return failed.wrap_error("at %X: %w", 3).has_value() ? 0 : 1;
#elif MALFORMED == 60
  return error_chain::format("%s", 'c').empty() ? 1 : 0;
#elif MALFORMED == 35
  // The argument is a temporary that ends with the statement, as in case 34, but a plain error
  // instead of a Result's.
  return error_chain::first_in_chain<field_errors::CustomError>(field_errors::CustomError{"t"}) ? 0
                                                                                                : 1;
#endif
}
