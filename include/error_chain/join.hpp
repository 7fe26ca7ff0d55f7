// SPDX-License-Identifier: BSL-1.0
// Joining errors: one error that several errors caused.
//
// Checking a file's settings, retrying against three replicas or closing five
// files can fail several times over. `join` keeps every one of those errors,
// and their chains whole, as the causes of one new error, in order; its
// message is each cause's message on a line of its own. The errors below a
// joined error form a tree, which searches walk depth first (see
// find_in_chain.hpp) and `render` draws indented.
//
//     const AnyError failed = join(check_host(settings), check_port(settings));
//     if (failed) { ... }   // no error when both checks passed
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <iterator>
#include <new>
#include <ranges>
#include <string_view>
#include <vector>

#include "error_chain/any_error.hpp"
#include "error_chain/detail/node.hpp"
#include "error_chain/detail/node_memory.hpp"
#include "error_chain/detail/type_identity.hpp"
#include "error_chain/source_location.hpp"

namespace error_chain {

// The first error that `join` takes, with the place of the call that joins:
// the default argument is filled in where the call converts it.
struct JoinOperand {
  // NOLINTNEXTLINE(google-explicit-constructor,hicpp-explicit-conversions)
  JoinOperand(const AnyError& operand, SourceLocation at = SourceLocation::current()) noexcept
      : error(operand), where(at) {}

  const AnyError& error;  // NOLINT(*-avoid-const-or-ref-data-members): lives for the call
  SourceLocation where;
};

// No error: joining nothing fails nothing.
[[nodiscard]] inline AnyError join() noexcept { return {}; }

// One error whose causes are the given errors that hold one, in order: no
// error when none does, and that very error when only one does. Made where
// it is called.
template <class... Errors>
requires(std::same_as<Errors, AnyError>&&...) [[nodiscard]] AnyError
    join(JoinOperand first, const Errors&... rest);

// The same, for the errors of `errors`, a range of `AnyError`.
template <std::ranges::input_range Errors>
requires std::convertible_to < std::ranges::range_reference_t<const Errors&>,
const AnyError& > [[nodiscard]] AnyError join(const Errors& errors,
                                              SourceLocation where = SourceLocation::current());

// ---------------------------------------------------------------------------

namespace detail {

// A joined error: no text of its own but the line feeds between its causes'
// messages, followed in its allocation by its causes after the first.
class JoinNode final : public Node {
 public:
  // Takes over the references to `first` and to the causes of `further`.
  JoinNode(SourceLocation where, Allocation allocation, const Node* first,
           const FurtherCause* further) noexcept
      : Node(&identity_of<JoinNode>(), {}, {}, where, allocation, false, false, first) {
    link_further_causes(further);
  }

  [[nodiscard]] bool says_same_as(const AnyError& /*target*/) const override { return false; }
};

// Joins `count` errors, at least two and none of them empty, which
// `for_each(take)` hands to `take` in order; each is shared.
template <class ForEach>
AnyError join_several(std::size_t count, const ForEach& for_each, SourceLocation where) {
  constexpr std::string_view line_feed = "\n";
  const std::size_t causes_at = aligned(sizeof(JoinNode), alignof(FurtherCause));
  // The causes after the first, and the entry that ends them.
  const std::size_t used = causes_at + count * sizeof(FurtherCause);
  // A join is seldom wrapped more than once, so its allocation keeps no room
  // for wraps to grow in: a tree of joins costs no more than its nodes.
  NodeMemory memory(used, false, __STDCPP_DEFAULT_NEW_ALIGNMENT__);
  char* const causes = memory.at(causes_at);
  const Node* first = nullptr;
  std::size_t placed = 0;
  for_each([&](const AnyError& error) {
    const Node* const node = NodeAccess::share(error);
    if (first == nullptr) {
      first = node;
    } else {
      // NOLINTNEXTLINE(*-pointer-arithmetic)
      ::new (causes + placed * sizeof(FurtherCause)) FurtherCause{node, line_feed};
      ++placed;
    }
  });
  // NOLINTNEXTLINE(*-pointer-arithmetic)
  ::new (causes + placed * sizeof(FurtherCause)) FurtherCause{nullptr, {}};
  // NOLINTNEXTLINE(*-reinterpret-cast): the causes were placed there just above
  const auto* const further = reinterpret_cast<const FurtherCause*>(causes);
  // The node owns its memory from here on; `release` gives it back.
  const Node* const node = ::new (memory.at(0))  // NOLINT(cppcoreguidelines-owning-memory)
      JoinNode(where, memory.allocation_at(0), first, further);
  node->keep_room(memory.hand_over());
  return NodeAccess::adopt(node);
}

// Joins the errors of `errors`, a range that can be read twice, of
// `const AnyError&`: once to count the errors it holds, once to take them.
template <class Errors>
AnyError join_range(const Errors& errors, SourceLocation where) {
  std::size_t count = 0;
  const AnyError* only = nullptr;
  for (const AnyError& error : errors) {
    if (error) {
      ++count;
      if (only == nullptr) {
        only = &error;
      }
    }
  }
  if (count <= 1) {
    return count == 0 ? AnyError() : *only;
  }
  return join_several(
      count,
      [&errors](const auto& take) {
        for (const AnyError& error : errors) {
          if (error) {
            take(error);
          }
        }
      },
      where);
}

}  // namespace detail

template <class... Errors>
requires(std::same_as<Errors, AnyError>&&...) AnyError
    join(JoinOperand first, const Errors&... rest) {
  const std::array<const AnyError*, 1 + sizeof...(Errors)> errors{&first.error, &rest...};
  return detail::join_range(
      errors |
          std::views::transform([](const AnyError* error) -> const AnyError& { return *error; }),
      first.where);
}

template <std::ranges::input_range Errors>
requires std::convertible_to < std::ranges::range_reference_t<const Errors&>,
const AnyError& > AnyError join(const Errors& errors, SourceLocation where) {
  if constexpr (std::ranges::forward_range<const Errors&> &&
                std::same_as<std::ranges::range_reference_t<const Errors&>, const AnyError&>) {
    return detail::join_range(errors, where);
  } else {
    // A range that can be read only once, or that makes its errors as it
    // goes, is read once into handles of its own.
    std::vector<AnyError> held;
    for (auto&& error : errors) {
      held.emplace_back(error);
    }
    return detail::join_range(held, where);
  }
}

}  // namespace error_chain
