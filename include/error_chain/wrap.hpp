// SPDX-License-Identifier: BSL-1.0
// Wrapping: a new error around an existing one.
//
// `wrap` builds an error from a format with one `%w` and any number of
// context operands (`%s`, `%d`, `%f`, ...: see format.hpp): its message is
// the format with each operand's text in place of its directive and the
// wrapped error's message in place of `%w`, and its cause is the wrapped
// error. A plain error value is copied into the new error, or moved when
// passed as an rvalue, so move-only errors can be wrapped; an `AnyError` is
// shared, so the new error's cause is the very object the operand held.
// Either way the chain is fixed once built: reassigning the variables it was
// built from changes nothing in it. A format with several `%w` makes an
// error with a cause for each, in order, and so a tree (see join.hpp).
//
// A wrap takes at most one allocation of its own, its context included,
// however long, and none when it grows in the room that the allocation of
// the chain it takes over keeps (node_memory.hpp); a plain value at a `%w` of
// several becomes an error of its own first. A wrap keeps its own text (or,
// when its format has no operand but the error, just points into the format)
// and a link to its cause, never a copy of the text below it, so a chain
// costs time and memory linear in its depth. It also records the file and
// line of the call that made it.
#pragma once

#include <array>
#include <cstddef>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "error_chain/any_error.hpp"
#include "error_chain/detail/node.hpp"
#include "error_chain/detail/type_identity.hpp"
#include "error_chain/detail/wrap_text.hpp"
#include "error_chain/format.hpp"

namespace error_chain {

// A new error: `format` filled with the operands, the one at `%w` as its
// cause. A format with several `%w` makes an error with a cause for each, in
// order, and with its own text between their messages; those that are an
// empty `AnyError` write nothing and are not causes. Context around no error
// is no error: when every `%w` operand is an empty `AnyError`, as a join of
// no failures is, `wrap` gives an empty `AnyError`.
template <class... Operands>
[[nodiscard]] AnyError wrap(WrapFormat<std::type_identity_t<Operands>...> format,
                            Operands&&... operands);

// ---------------------------------------------------------------------------

namespace detail {

// A wrapped error, followed in its allocation by its own text, and, when it
// wraps several errors, by its causes after the first.
class WrapNode final : public Node {
 public:
  // Takes over the one reference to `cause` that the caller held.
  WrapNode(const WrapPieces& pieces, SourceLocation where, Allocation allocation,
           const Node* cause) noexcept
      : Node(&identity_of<WrapNode>(), pieces.before_cause, pieces.after_cause, where, allocation,
             {}, cause) {}

  // The same, with the causes after the first, whose references it also
  // takes over; `further` must be in the node's own allocation.
  WrapNode(const WrapPieces& pieces, SourceLocation where, Allocation allocation, const Node* first,
           const FurtherCause* further) noexcept
      : WrapNode(pieces, where, allocation, first) {
    link_further_causes(further);
  }

  [[nodiscard]] bool says_same_as(const AnyError& /*target*/) const override { return false; }
};

// Where the one error among a wrap's operands stands.
template <class... Operands>
consteval std::size_t cause_position() {
  constexpr std::array<OperandKind, sizeof...(Operands)> kinds{kind_of<Operands>()...};
  std::size_t position = 0;
  while (kinds.at(position) != OperandKind::error) {
    ++position;
  }
  return position;
}

// Makes the wrap node at `at` in `memory`, around `cause`, whose one
// reference it takes over.
inline const Node* make_wrap_node(const NodeMemory& memory, std::size_t at,
                                  const WrapPieces& pieces, SourceLocation where,
                                  const Node* cause) noexcept {
  // The node owns its memory from here on, or shares it with its cause;
  // `release` gives it back.
  return ::new (memory.at(at))  // NOLINT(cppcoreguidelines-owning-memory)
      WrapNode(pieces, where, memory.allocation_at(at), cause);
}

// Wraps a plain error value, placing it in the same allocation as the wrap:
// the value first, then the wrap, the wrap's text and the value's own text.
template <class Value, class Source>
AnyError wrap_value(Source&& cause, const WrapText& text) {
  ValueText value_text(std::as_const(cause));
  const std::size_t wrap_at = aligned(sizeof(ValueNode<Value>), alignof(WrapNode));
  const std::size_t text_at = wrap_at + sizeof(WrapNode);
  const std::size_t value_text_at = text_at + text.own_bytes();
  NodeMemory memory(value_text.end_at(value_text_at), true, value_node_alignment<Value>);
  // A context operand may be a part of the value, which is moved next.
  const WrapPieces pieces = text.place(memory.at(text_at));
  const Node* value = make_value_node<Value>(memory, std::forward<Source>(cause), value_text,
                                             value_text_at, text.where());
  const Node* node = make_wrap_node(memory, wrap_at, pieces, text.where(), value);
  node->keep_room(memory.hand_over());
  return NodeAccess::adopt(node);
}

// The operand at `Index`, as it was passed.
template <std::size_t Index, class First, class... Rest>
constexpr decltype(auto) operand_at(First&& first, Rest&&... rest) noexcept {
  if constexpr (Index == 0) {
    return std::forward<First>(first);
  } else {
    return operand_at<Index - 1>(std::forward<Rest>(rest)...);
  }
}

// How many of `Operands` are errors, each at a `%w`.
template <class... Operands>
inline constexpr std::size_t error_operands = (std::size_t{0} + ... +
                                               (kind_of<Operands>() == OperandKind::error ? 1 : 0));

// Whether every operand at a `%w` is an empty `AnyError`; never when one is
// a plain error value.
template <class... Operands>
bool holds_no_error(const Operands&... operands) noexcept {
  if constexpr (((kind_of<Operands>() != OperandKind::error ||
                  std::is_same_v<std::remove_cvref_t<Operands>, AnyError>)&&...)) {
    const auto empty = [](const auto& operand) {
      if constexpr (std::is_same_v<std::remove_cvref_t<decltype(operand)>, AnyError>) {
        return !operand;
      } else {
        return true;
      }
    };
    return (empty(operands) && ...);
  } else {
    return false;
  }
}

// Writes a wrap's pieces one after another, and marks where each cause's
// message goes.
template <std::size_t Causes>
struct SeveralCausesSink {
  char* start = nullptr;
  char* out = nullptr;
  std::array<std::size_t, Causes> cause_at{};
  std::size_t causes = 0;
  void write(std::string_view piece) noexcept {
    copy_piece(out, piece);
    out += piece.size();  // NOLINT(*-pointer-arithmetic)
  }
  void at_cause() noexcept {
    // The check of the format saw to it that there are `Causes` of them.
    cause_at[causes++] = static_cast<std::size_t>(out - start);  // NOLINT(*-constant-array-index)
  }
};

// Wraps several errors at once, each operand at a `%w` a cause, in order. The
// new error owns its allocation, which holds its text and its causes after
// the first. Plain values become errors of their own first; `AnyError`
// operands are taken or shared only once nothing else can fail, so that a
// wrap that fails leaves them as they were.
template <std::size_t Causes, class... Operands>
AnyError wrap_several(const WrapText& text, Operands&&... operands) {
  const std::size_t further_at =
      aligned(sizeof(WrapNode) + text.own_bytes(), alignof(FurtherCause));
  NodeMemory memory(further_at + further_cause_bytes(Causes), true,
                    __STDCPP_DEFAULT_NEW_ALIGNMENT__);
  char* const own = memory.at(sizeof(WrapNode));
  const SeveralCausesSink<Causes> placed = text.write(SeveralCausesSink<Causes>{own, own});
  std::array<AnyError, Causes> causes;
  std::size_t index = 0;
  const auto make_values = [&](auto&& operand) {
    using Operand = decltype(operand);
    if constexpr (kind_of<Operand>() == OperandKind::error) {
      if constexpr (!std::is_same_v<std::remove_cvref_t<Operand>, AnyError>) {
        causes.at(index) = operand_as_error(std::forward<Operand>(operand), text.where());
      }
      ++index;
    }
  };
  (make_values(std::forward<Operands>(operands)), ...);
  index = 0;
  const auto take_errors = [&](auto&& operand) {
    using Operand = decltype(operand);
    if constexpr (kind_of<Operand>() == OperandKind::error) {
      if constexpr (std::is_same_v<std::remove_cvref_t<Operand>, AnyError>) {
        causes.at(index) = operand_as_error(std::forward<Operand>(operand), text.where());
      }
      ++index;
    }
  };
  (take_errors(std::forward<Operands>(operands)), ...);
  // The text before the first cause that holds an error is the node's own
  // text before its cause; each later one's follows the text before it; the
  // text after the last is the node's text after its causes. An empty
  // operand's place joins the texts on either side of it.
  const auto piece = [own](std::size_t from, std::size_t to) {
    return std::string_view(own + from, to - from);  // NOLINT(*-pointer-arithmetic)
  };
  const auto end = static_cast<std::size_t>(placed.out - own);
  FurtherCauseWriter further(memory.at(further_at));
  const Node* first = nullptr;
  std::size_t first_at = end;
  std::size_t text_from = 0;
  for (std::size_t cause = 0; cause < Causes; ++cause) {
    if (!causes.at(cause)) {
      continue;
    }
    const Node* const node = NodeAccess::take(std::move(causes.at(cause)));
    const std::size_t at = placed.cause_at.at(cause);
    if (first == nullptr) {
      first = node;
      first_at = at;
    } else {
      further.add(node, piece(text_from, at));
    }
    text_from = at;
  }
  const WrapPieces pieces{piece(0, first_at), piece(first == nullptr ? end : text_from, end)};
  const Node* node = nullptr;
  if (further.count() == 0) {
    node = make_wrap_node(memory, 0, pieces, text.where(), first);
  } else {
    node = ::new (memory.at(0))  // NOLINT(cppcoreguidelines-owning-memory)
        WrapNode(pieces, text.where(), memory.allocation_at(0), first, further.finish());
  }
  node->keep_room(memory.hand_over());
  return NodeAccess::adopt(node);
}

}  // namespace detail

template <class... Operands>
AnyError wrap(WrapFormat<std::type_identity_t<Operands>...> format, Operands&&... operands) {
  if (detail::holds_no_error(operands...)) {
    return {};
  }
  const detail::OperandTexts<Operands...> texts(format.hexadecimal(), format.text(), true,
                                                operands...);
  if constexpr (constexpr std::size_t causes = detail::error_operands<Operands...>; causes > 1) {
    const detail::WrapFormatParts parts = format.parts();
    return detail::wrap_several<causes>(detail::WrapText(parts, texts),
                                        std::forward<Operands>(operands)...);
  } else {
    constexpr std::size_t position = detail::cause_position<Operands...>();
    auto&& cause = detail::operand_at<position>(std::forward<Operands>(operands)...);
    using Cause = decltype(cause);
    using Value = std::remove_cvref_t<Cause>;
    const detail::WrapFormatParts parts = format.parts();
    const detail::WrapText text(parts, texts);
    if constexpr (std::is_same_v<Value, AnyError>) {
      return detail::wrap_shared(std::forward<Cause>(cause), text);
    } else {
      return detail::wrap_value<Value>(std::forward<Cause>(cause), text);
    }
  }
}

}  // namespace error_chain

#if ERROR_CHAIN_DETAIL_HEADER_ONLY
#include "error_chain/detail/core/wrap.hpp"
#endif
