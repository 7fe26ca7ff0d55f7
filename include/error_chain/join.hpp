// SPDX-License-Identifier: BSL-1.0
// Joining errors: one error that several errors caused.
//
// Checking a file's settings, retrying against three replicas or closing five
// files can fail several times over. `join` keeps every one of those errors,
// and their chains whole, as the causes of one new error, in order; its
// message is a header that counts them, "2 errors:", then each cause's
// message on a line of its own, so that a wrap's context lands on the header
// ("row 3: 2 errors:\nage ...\nheight ..."). The errors below a joined error
// form a tree, which searches walk depth first (see find_in_chain.hpp) and
// `render` draws indented, under the header "2 errors".
//
//     const AnyError failed = join(check_host(settings), check_port(settings));
//     if (failed) { ... }   // no error when both checks passed
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <initializer_list>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "error_chain/any_error.hpp"
#include "error_chain/detail/node.hpp"
#include "error_chain/detail/node_memory.hpp"
#include "error_chain/detail/type_identity.hpp"
#include "error_chain/source_location.hpp"

namespace error_chain {

// What `join` takes: an `AnyError`; a plain error value, which becomes an
// error made where `join` is called; or a `Result`, whose error it takes,
// and which is no error when it holds a value.
template <class Operand>
concept join_operand = std::same_as<std::remove_cvref_t<Operand>, AnyError> ||
    detail::error_other_than_any<std::remove_cvref_t<Operand>> ||
    detail::is_result<std::remove_cvref_t<Operand>>;

namespace detail {
// The start and end of a range as a range-for finds them: its members, or
// functions that argument-dependent lookup finds, or `std::begin` and
// `std::end`, which <string> declares as well as <iterator>.
namespace range_access {
using std::begin;
using std::end;
template <class Range>
auto begin_of(const Range& range) -> decltype(begin(range)) {
  return begin(range);
}
template <class Range>
auto end_of(const Range& range) -> decltype(end(range)) {
  return end(range);
}
}  // namespace range_access

// A range that a range-for walks, whose elements are errors or `Result`s.
template <class Errors>
concept range_of_errors = requires(const Errors& errors,
                                   decltype(range_access::begin_of(errors)) at) {
  ++at;
  at != range_access::end_of(errors);
  requires std::convertible_to<decltype(*at), const AnyError&> ||
      is_result<std::remove_cvref_t<decltype(*at)>>;
};

// The ranges that are known to keep their `AnyError`s one after another.
template <class Errors>
inline constexpr bool errors_in_a_row = false;
template <class Allocator>
inline constexpr bool errors_in_a_row<std::vector<AnyError, Allocator>> = true;
template <std::size_t Size>
inline constexpr bool errors_in_a_row<std::array<AnyError, Size>> = true;
template <std::size_t Size>
inline constexpr bool errors_in_a_row<AnyError[Size]> = true;  // NOLINT(*-avoid-c-arrays)
template <std::size_t Extent>
inline constexpr bool errors_in_a_row<std::span<AnyError, Extent>> = true;
template <std::size_t Extent>
inline constexpr bool errors_in_a_row<std::span<const AnyError, Extent>> = true;
template <>
inline constexpr bool errors_in_a_row<std::initializer_list<AnyError>> = true;

// The error an operand of `join` stands for, shared rather than taken: an
// `AnyError` passed as an rvalue is given up only once the join is made, so
// that a join that fails leaves it as it was. A plain value becomes an error
// made at `where`.
template <class Operand>
AnyError joined_error(Operand&& operand, SourceLocation where) {
  if constexpr (std::is_same_v<std::remove_cvref_t<Operand>, AnyError>) {
    return AnyError(std::as_const(operand));
  } else if constexpr (is_result<std::remove_cvref_t<Operand>>) {
    return operand.has_value() ? AnyError() : AnyError(std::as_const(operand).error(where));
  } else {
    return AnyError(std::forward<Operand>(operand), where);
  }
}

// The caller's `AnyError` that `operand` is when passed as an rvalue, which
// the join takes over once it is made; else null.
template <class Operand>
AnyError* taken_error(Operand&& operand) noexcept {
  if constexpr (std::is_same_v<Operand&&, AnyError&&>) {
    return &operand;
  } else {
    return nullptr;
  }
}
}  // namespace detail

// The first error that `join` takes, with the place of the call that joins:
// the default argument is filled in where the call converts it. It refers to
// the caller's operand, so it is neither copied nor moved.
struct JoinOperand {
  // `operand`, as an error, and `at`, the place of the call.
  template <join_operand Operand>
  // NOLINTNEXTLINE(google-explicit-constructor,hicpp-explicit-conversions,bugprone-forwarding-reference-overload)
  JoinOperand(Operand&& operand, SourceLocation at = SourceLocation::current())
      : error(detail::joined_error(std::forward<Operand>(operand), at)),
        where(at),
        taken(detail::taken_error(std::forward<Operand>(operand))) {}
  JoinOperand(const JoinOperand&) = delete;
  JoinOperand& operator=(const JoinOperand&) = delete;
  JoinOperand(JoinOperand&&) = delete;
  JoinOperand& operator=(JoinOperand&&) = delete;
  ~JoinOperand() = default;

  // The error: a handle to `operand` itself, or the error made from it.
  AnyError error;
  // Where `join` was called.
  SourceLocation where;
  // The operand, when it is an `AnyError` passed as an rvalue: the join
  // takes its handle once made. Null otherwise.
  AnyError* taken;
};

// No error: joining nothing fails nothing.
[[nodiscard]] inline AnyError join() noexcept { return {}; }

// One error whose causes are the given errors that hold one, in order: no
// error when none does, and that very error when only one does. Made where
// it is called.
template <join_operand... Operands>
[[nodiscard]] AnyError join(JoinOperand first, Operands&&... rest);

// The same, for the errors of `errors`, a range of `AnyError`s, error values
// or `Result`s. An error value that is also such a range is one error, as
// the first form takes it.
template <class Errors>
requires(detail::range_of_errors<Errors> && !detail::error_other_than_any<Errors>)
    [[nodiscard]] AnyError
    join(const Errors& errors, SourceLocation where = SourceLocation::current());

// ---------------------------------------------------------------------------

namespace detail {

// A joined error, followed in its allocation by its causes after the first
// and its header.
class JoinNode final : public Node {
 public:
  // Takes over the references to `first` and to the causes of `further`,
  // which must be in the node's own allocation, as `header` must be.
  JoinNode(std::string_view header, SourceLocation where, Allocation allocation, const Node* first,
           const FurtherCause* further) noexcept
      : Node(&identity_of<JoinNode>(), header, {}, where, allocation, {}, first) {
    link_further_causes(further);
    mark_as_join();
  }

  [[nodiscard]] bool says_same_as(const AnyError& /*target*/) const override { return false; }
};

// Joins the `size` errors from `errors` on, sharing them.
ERROR_CHAIN_DETAIL_CORE AnyError join_errors(const AnyError* errors, std::size_t size,
                                             SourceLocation where);

}  // namespace detail

template <join_operand... Operands>
AnyError join(JoinOperand first, Operands&&... rest) {
  const SourceLocation where = first.where;
  const std::array<AnyError, 1 + sizeof...(Operands)> errors{
      std::move(first.error), detail::joined_error(std::forward<Operands>(rest), where)...};
  AnyError joined = detail::join_errors(errors.data(), errors.size(), where);
  // Only now that the join holds its own handles are the rvalues' given up.
  for (AnyError* const taken :
       {first.taken, detail::taken_error(std::forward<Operands>(rest))...}) {
    if (taken != nullptr) {
      *taken = AnyError();
    }
  }
  return joined;
}

template <class Errors>
requires(detail::range_of_errors<Errors> && !detail::error_other_than_any<Errors>) AnyError
    join(const Errors& errors, SourceLocation where) {
  if constexpr (detail::errors_in_a_row<Errors>) {
    return detail::join_errors(std::data(errors), std::size(errors), where);
  } else {
    // Any other range is read once into handles of its own; a plain value
    // becomes an error made where `join` is called.
    std::vector<AnyError> held;
    for (auto&& error : errors) {
      using Element = std::remove_cvref_t<decltype(error)>;
      if constexpr (detail::error_other_than_any<Element> || detail::is_result<Element>) {
        held.push_back(detail::joined_error(error, where));
      } else {
        held.push_back(static_cast<const AnyError&>(error));
      }
    }
    return detail::join_errors(held.data(), held.size(), where);
  }
}

}  // namespace error_chain

#if ERROR_CHAIN_DETAIL_HEADER_ONLY
#include "error_chain/detail/core/join.hpp"
#endif
