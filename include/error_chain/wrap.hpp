// SPDX-License-Identifier: BSL-1.0
// Wrapping: a new error around an existing one.
//
// `wrap` builds an error from a format with one `%w` and any number of
// context operands (`%s`, `%d`): its message is the format with each
// operand's text in place of its directive and the wrapped error's message in
// place of `%w`, and its cause is the wrapped error. A plain error value is
// copied into the new error, or moved when passed as an rvalue, so move-only
// errors can be wrapped; an `AnyError` is shared, so the new error's cause is
// the very object the operand held. Either way the chain is fixed once built:
// reassigning the variables it was built from changes nothing in it.
//
// A wrap is one allocation, its context included, however long: it keeps its
// own text (or, when its format has no operand but the error, just points into
// the format) and a link to its cause, never a copy of the text below it, so a
// chain costs time and memory linear in its depth. It also records the file
// and line of the call that made it.
#pragma once

#include <array>
#include <cstddef>
#include <new>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "error_chain/any_error.hpp"
#include "error_chain/detail/node.hpp"
#include "error_chain/detail/type_identity.hpp"
#include "error_chain/format.hpp"

namespace error_chain {

// A new error: `format` filled with the operands, the one at `%w` as its
// cause. Wrapping an empty `AnyError` gives an error without a cause.
template <class... Operands>
[[nodiscard]] AnyError wrap(WrapFormat<std::type_identity_t<Operands>...> format,
                            Operands&&... operands);

// ---------------------------------------------------------------------------

namespace detail {

// A wrap's own text: what it writes before its cause's message and after it.
struct WrapPieces {
  std::string_view before_cause;
  std::string_view after_cause;
};

// A wrapped error, followed in its allocation by its own text.
class WrapNode final : public Node {
 public:
  // Takes over the one reference to `cause` that the caller held.
  WrapNode(const WrapPieces& pieces, SourceLocation where, Allocation allocation,
           const Node* cause) noexcept
      : Node(&identity_of<WrapNode>(), pieces.before_cause, pieces.after_cause, where, allocation,
             false, false, cause) {}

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

// A wrap's format with its operands' texts: what the wrap writes.
struct WrapText {
  std::string_view format;
  bool plain = false;
  std::size_t cause_at = 0;
  SourceLocation where;
  FormatPlan plan;
  std::span<const OperandText> operands;
  bool cause_takes_operand = true;

  // The parameters are named apart from the members, so that a user's
  // stricter warnings (-Wshadow) stay quiet.
  template <class Format>
  WrapText(const Format& checked, std::span<const OperandText> texts) noexcept
      : WrapText(checked.text(), checked.plain(), checked.cause_at(), checked.location(),
                 checked.plan(), texts, Format::cause_takes_operand()) {}

  WrapText(std::string_view text, bool is_plain, std::size_t cause_position,
           SourceLocation location, FormatPlan directives, std::span<const OperandText> texts,
           bool takes_operand) noexcept
      : format(text),
        plain(is_plain),
        cause_at(cause_position),
        where(location),
        plan(directives),
        operands(texts),
        cause_takes_operand(takes_operand) {}

  // How many bytes of its own text the wrap must keep. A plain format's text
  // is a static literal, which the wrap points into instead.
  [[nodiscard]] std::size_t own_bytes() const {
    if (plain) {
      return 0;
    }
    if (!plan.complete) {
      return scanned_own_bytes();
    }
    std::size_t bytes = plan.literal_bytes;
    for (const OperandText& operand : operands) {
      bytes += operand.text().size();
    }
    return bytes;
  }

  // The texts written before the cause's message and after it: in the format
  // itself when it is plain, else written at `out`, `own_bytes()` long. This
  // reads the operands, so it comes before any of them is moved.
  [[nodiscard]] WrapPieces place(char* out) const {
    if (plain) {
      // NOLINTNEXTLINE(*-pointer-arithmetic): `%w` is in the format, two bytes long.
      return {{format.data(), cause_at},
              {format.data() + cause_at + 2, format.size() - cause_at - 2}};
    }
    if (!plan.complete) {
      return place_scanned(out);
    }
    return place_planned(out);
  }

 private:
  [[nodiscard]] WrapPieces place_planned(char* out) const {
    // As `for_each_piece` does, from the plan rather than by scanning. An
    // escape writes its first `%` with the text before it. The plan was made
    // from this very format, so its positions need no checks.
    char* const start = out;
    char* cause_out = out;
    std::size_t literal = 0;
    std::size_t operand = 0;
    for (std::size_t index = 0; index < plan.count; ++index) {
      const std::size_t position = plan.position(index);
      const FormatPlan::Kind kind = plan.kind(index);
      const std::size_t size = position - literal + (kind == FormatPlan::escape ? 1 : 0);
      copy_piece(out, {format.data() + literal, size});  // NOLINT(*-pointer-arithmetic)
      out += size;                                       // NOLINT(*-pointer-arithmetic)
      literal = position + 2;
      if (kind == FormatPlan::cause) {
        cause_out = out;
        operand += cause_takes_operand ? 1 : 0;
      } else if (kind != FormatPlan::escape) {
        const std::string_view text = operands[operand].text();
        copy_piece(out, text);
        out += text.size();  // NOLINT(*-pointer-arithmetic)
        ++operand;
      }
    }
    // NOLINTNEXTLINE(*-pointer-arithmetic)
    const std::string_view tail(format.data() + literal, format.size() - literal);
    copy_piece(out, tail);
    out += tail.size();  // NOLINT(*-pointer-arithmetic)
    return pieces_between(start, cause_out, out);
  }

  // The text written from `start` to `end`, split where the cause's message
  // goes.
  static WrapPieces pieces_between(const char* start, const char* cause_out,
                                   const char* end) noexcept {
    return {{start, static_cast<std::size_t>(cause_out - start)},
            {cause_out, static_cast<std::size_t>(end - cause_out)}};
  }

  // For formats too long, or with too many directives, to plan: they are
  // scanned, which is slower and rarer, so it stays out of the common path.
  [[nodiscard]] ERROR_CHAIN_DETAIL_NOINLINE std::size_t scanned_own_bytes() const {
    const PieceSizes sizes = piece_sizes(format, operands, cause_takes_operand);
    return sizes.before_cause + sizes.after_cause;
  }
  [[nodiscard]] ERROR_CHAIN_DETAIL_NOINLINE WrapPieces place_scanned(char* out) const {
    char* const start = out;
    char* cause_out = out;
    auto write = [&out](std::string_view piece) {
      copy_piece(out, piece);
      out += piece.size();  // NOLINT(*-pointer-arithmetic)
    };
    auto at_cause = [&out, &cause_out] { cause_out = out; };
    for_each_piece(format, operands, write, at_cause, cause_takes_operand);
    return pieces_between(start, cause_out, out);
  }
};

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

// Places a wrap around `top` in the spare room of `top`'s allocation, taking
// over the caller's reference to it, when that reference is the only one and
// the room suffices; else null, and nothing is taken.
inline const Node* grow_in_place(const Node* top, const WrapText& text) {
  if (top == nullptr || top->spare_room() == 0 || !top->has_sole_owner()) {
    return nullptr;
  }
  char* const start = top->room_start();
  const auto padding = static_cast<std::size_t>(aligned_address(start, alignof(WrapNode)) - start);
  const std::size_t used = padding + sizeof(WrapNode) + text.own_bytes();
  if (used > top->spare_room()) {
    return nullptr;
  }
  char* const at = start + padding;                             // NOLINT(*-pointer-arithmetic)
  const WrapPieces pieces = text.place(at + sizeof(WrapNode));  // NOLINT(*-pointer-arithmetic)
  const std::size_t spare = top->spare_room() - used;
  top->give_up_room();
  // The block belongs to the node at its start, which this one outlives.
  const Node* node =
      ::new (at) WrapNode(pieces, text.where, {}, top);  // NOLINT(cppcoreguidelines-owning-memory)
  node->set_room({start + used, spare});                 // NOLINT(*-pointer-arithmetic)
  return node;
}

// Wraps an error that already exists in an allocation of its own, sharing
// it. The operand is taken over (an rvalue) or shared (an lvalue) only once
// the wrap is made, so that a wrap that fails leaves it as it was.
template <class Cause>
AnyError wrap_in_new_allocation(Cause&& cause, const WrapText& text) {
  // A chain handed over whole is being built up, and keeps room to grow; a
  // wrap of a shared error keeps none, as its own handle is what its caller
  // goes on to share.
  constexpr bool grows = std::is_same_v<Cause&&, AnyError&&>;
  const std::size_t text_at = sizeof(WrapNode);
  const std::size_t used = text_at + text.own_bytes();
  NodeMemory memory(used, grows, __STDCPP_DEFAULT_NEW_ALIGNMENT__);
  const WrapPieces pieces = text.place(memory.at(text_at));
  const Node* held = nullptr;
  if constexpr (grows) {
    held = NodeAccess::take(std::forward<Cause>(cause));
  } else {
    held = NodeAccess::share(cause);
  }
  const Node* node = make_wrap_node(memory, 0, pieces, text.where, held);
  node->set_room(memory.hand_over());
  return NodeAccess::adopt(node);
}

// Wraps an error that already exists, sharing it; when the caller gives up
// the only handle to it, in the room its allocation has to spare if it can.
template <class Cause>
AnyError wrap_shared(Cause&& cause, const WrapText& text) {
  if constexpr (std::is_same_v<Cause&&, AnyError&&>) {
    if (const Node* grown = grow_in_place(NodeAccess::node(cause), text)) {
      static_cast<void>(NodeAccess::take(std::forward<Cause>(cause)));
      return NodeAccess::adopt(grown);
    }
  }
  return wrap_in_new_allocation(std::forward<Cause>(cause), text);
}

// Wraps a plain error value, placing it in the same allocation as the wrap:
// the value first, then the wrap, the wrap's text and the value's own text.
template <class Value, class Source>
AnyError wrap_value(Source&& cause, const WrapText& text) {
  ValueText value_text(std::as_const(cause));
  const std::size_t wrap_at = aligned(sizeof(ValueNode<Value>), alignof(WrapNode));
  const std::size_t text_at = wrap_at + sizeof(WrapNode);
  const std::size_t value_text_at = text_at + text.own_bytes();
  const std::size_t used = value_text_at + value_text.own_text().size();
  NodeMemory memory(used, true, value_node_alignment<Value>);
  // A context operand may be a part of the value, which is moved next.
  const WrapPieces pieces = text.place(memory.at(text_at));
  const Node* value = make_value_node<Value>(memory, std::forward<Source>(cause), value_text,
                                             value_text_at, text.where);
  const Node* node = make_wrap_node(memory, wrap_at, pieces, text.where, value);
  node->set_room(memory.hand_over());
  return NodeAccess::adopt(node);
}

}  // namespace detail

template <class... Operands>
AnyError wrap(WrapFormat<std::type_identity_t<Operands>...> format, Operands&&... operands) {
  const detail::OperandTexts<Operands...> texts =
      detail::operand_texts(format.hexadecimal(), operands...);
  constexpr std::size_t position = detail::cause_position<Operands...>();
  auto&& cause = std::get<position>(std::forward_as_tuple(std::forward<Operands>(operands)...));
  using Cause = decltype(cause);
  using Value = std::remove_cvref_t<Cause>;
  const detail::WrapText text(format, texts);
  if constexpr (std::is_same_v<Value, AnyError>) {
    return detail::wrap_shared<Cause>(std::forward<Cause>(cause), text);
  } else {
    return detail::wrap_value<Value>(std::forward<Cause>(cause), text);
  }
}

}  // namespace error_chain
