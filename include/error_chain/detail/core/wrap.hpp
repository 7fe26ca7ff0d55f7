// SPDX-License-Identifier: BSL-1.0
// The compiled core: writing a wrap's text, and wrapping an error that
// already exists (wrap.hpp).
#pragma once

#include <cstddef>
#include <new>
#include <string_view>
#include <utility>

#include "error_chain/any_error.hpp"
#include "error_chain/detail/core/defined_once.hpp"
#include "error_chain/detail/node.hpp"
#include "error_chain/detail/node_memory.hpp"
#include "error_chain/format.hpp"
#include "error_chain/wrap.hpp"

// Defined once in the library, or inline where the headers include them
// (defined_once.hpp).
// NOLINTBEGIN(misc-definitions-in-headers)
namespace error_chain::detail {

WrapPieces WrapText::place(char* out) const {
  const std::string_view text = format_.text;
  if (format_.plain) {
    const std::size_t cause_at = format_.cause_at;
    // NOLINTNEXTLINE(*-pointer-arithmetic): `%w` is in the format, two bytes long.
    return {{text.data(), cause_at}, {text.data() + cause_at + 2, text.size() - cause_at - 2}};
  }
  if (!format_.plan.complete) [[unlikely]] {
    return place_reading_format(out);
  }
  return place_each([this](auto& writer) { format_.plan.for_each(writer); }, out);
}

WrapPieces WrapText::place_reading_format(char* out) const {
  return place_each([this](auto& writer) { for_each_directive(format_.text, writer); }, out);
}

// Places a wrap around `top` in the spare room of `top`'s allocation, taking
// over the caller's reference to it, when that reference is the only one and
// the room suffices; else null, and nothing is taken.
inline const Node* grow_in_place(const Node* top, const WrapText& text) {
  if (top == nullptr || !top->room_is_for_sole_owner()) {
    return nullptr;
  }
  Room room = top->room();
  char* const at = room.take(sizeof(WrapNode) + text.own_bytes(), alignof(WrapNode));
  if (at == nullptr) {
    return nullptr;
  }
  const WrapPieces pieces = text.place(at + sizeof(WrapNode));  // NOLINT(*-pointer-arithmetic)
  top->give_up_room();
  // The block belongs to the node at its start, which this one outlives.
  const Node* node = ::new (at)  // NOLINT(cppcoreguidelines-owning-memory)
      WrapNode(pieces, text.where(), {}, top);
  node->keep_room(room);
  return node;
}

// Wraps an error that already exists in an allocation of its own: `held`,
// whose one reference it takes over, from `cause`, which it takes over or
// shares only once the wrap is made, so that a wrap that fails leaves it as
// it was. A chain handed over whole is being built up, and keeps room to
// grow; a wrap of a shared error keeps none, as its own handle is what its
// caller goes on to share.
template <class TakeCause>
AnyError wrap_in_new_allocation(const WrapText& text, bool grows, TakeCause take_cause) {
  const std::size_t text_at = sizeof(WrapNode);
  const std::size_t used = text_at + text.own_bytes();
  NodeMemory memory(used, grows, __STDCPP_DEFAULT_NEW_ALIGNMENT__);
  const WrapPieces pieces = text.place(memory.at(text_at));
  const Node* node = make_wrap_node(memory, 0, pieces, text.where(), take_cause());
  node->keep_room(memory.hand_over());
  return NodeAccess::adopt(node);
}

ERROR_CHAIN_DETAIL_FLATTEN AnyError wrap_shared(AnyError&& cause, const WrapText& text) {
  if (const Node* grown = grow_in_place(NodeAccess::node(cause), text)) {
    static_cast<void>(NodeAccess::take(std::move(cause)));
    return NodeAccess::adopt(grown);
  }
  return wrap_in_new_allocation(text, true,
                                [&cause] { return NodeAccess::take(std::move(cause)); });
}

AnyError wrap_shared(const AnyError& cause, const WrapText& text) {
  return wrap_in_new_allocation(text, false, [&cause] { return NodeAccess::share(cause); });
}

}  // namespace error_chain::detail
// NOLINTEND(misc-definitions-in-headers)
