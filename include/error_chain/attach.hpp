// SPDX-License-Identifier: BSL-1.0
// Values that travel with an error without changing it.
//
// An HTTP status to answer with, a "retryable" flag, a request id, the
// offending input's coordinates: `attach(error, value)` gives the error
// back with a value of any movable type riding on it, and
// `attachment<V>(error)` finds the nearest one of type `V`. An attachment is
// not an error: the message, every search, `cause()`, `==`, the sameness
// tests and the matchers see the error exactly as before; only `render`
// shows it, on a line of its own under its error, when it is an error, a
// `std::string`, a `char`, a number or a `bool` (not a pointer or a view,
// whose text may be gone by then). Attaching never changes the error it is given, which others
// may hold: the value rides on a small node of its own above it, placed in
// the room of the error's allocation when the caller's handle is its only
// one, else in an allocation of its own.
//
//     return attach(wrap("reading %s: %w", path, failed), HttpStatus{503});
//     ...
//     if (const HttpStatus* status = attachment<HttpStatus>(error)) { ... }
#pragma once

#include <array>
#include <charconv>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "error_chain/any_error.hpp"
#include "error_chain/detail/address_of.hpp"
#include "error_chain/detail/node.hpp"
#include "error_chain/detail/node_memory.hpp"
#include "error_chain/detail/tree_walk.hpp"
#include "error_chain/detail/type_identity.hpp"
#include "error_chain/error.hpp"

namespace error_chain {

namespace detail {
// What may be attached: an object type that can be moved into the node.
template <class Value>
concept attachable = std::is_object_v<Value> && !std::is_array_v<Value> &&
                     std::same_as<Value, std::remove_cv_t<Value>> &&
                     std::move_constructible<Value> && std::destructible<Value>;
}  // namespace detail

// `error` with `value` attached, to be found by `attachment<Value>` and
// shown by `render`; no error for no error. Several values, of one type or
// of several, may ride on one error: the one attached last is the nearest.
// Takes no allocation beyond the value's own where `error` is an rvalue
// whose handle is the error's only one and its allocation has room; else
// one. An attach that throws (`std::bad_alloc`, or what moving the value
// throws) leaves `error` as it was.
template <class Value>
requires detail::attachable<Value>
[[nodiscard]] AnyError attach(AnyError&& error, Value value);
// The same for an error that the caller keeps, which it shares.
template <class Value>
requires detail::attachable<Value>
[[nodiscard]] AnyError attach(const AnyError& error, Value value);

// The value of type `Value` attached nearest to the top of `error`'s chain,
// in search order (find_in_chain.hpp), an error's own attachments before
// those of its causes; null when there is none. It stays valid for as long
// as any handle holds the chain.
template <class Value>
requires detail::attachable<Value>
[[nodiscard]] const Value* attachment(const AnyError& error);

// A temporary chain is gone when the statement ends, and the pointer into it
// with it: keep the chain in a variable.
template <class Value>
requires detail::attachable<Value>
const Value* attachment(const AnyError&& keep_the_chain_in_a_variable) = delete;

// Calls `visitor(const Value&)` for each value of type `Value` attached
// along `error`'s chain, in the order that `attachment` looks. Throws
// `std::bad_alloc` as the searches do, and what `visitor` throws.
template <class Value, class Visitor>
requires detail::attachable<Value> && std::invocable<Visitor&, const Value&>
void for_each_attachment(const AnyError& error, Visitor&& visitor);

// ---------------------------------------------------------------------------

namespace detail {

// The identity of values of `Value` attached to errors: one of their own, so
// that an attached value is never taken for an error of its type. A type
// that declares a stable name, as an error type does (error.hpp), is
// recognised by it across libraries, under "attached " and that name: with
// a space, which no declared name may hold, so that no error type's name is
// ever an attached type's.
template <class Value>
struct AttachmentIdentityOf {
  static constexpr std::string_view name{};
  static constexpr std::uint64_t hash = 0;
  // Writable, though nothing writes it, as for error types
  // (type_identity.hpp).
  static constinit inline TypeIdentity value{// NOLINT(*-avoid-non-const-global-variables)
                                             name, sizeof(Value), alignof(Value), hash};
};
template <class Value>
requires requires {
  { error_name_of<Value>::value } -> std::convertible_to<std::string_view>;
}
struct AttachmentIdentityOf<Value> {
  static constexpr std::string_view prefix = "attached ";
  static constexpr std::string_view declared = error_name_of<Value>::value;
  static_assert(is_valid_error_name(declared),
                "an attached type's declared name must not be empty, and may hold no spaces or "
                "control characters");
  static constexpr std::array<char, prefix.size() + declared.size()> text = [] {
    std::array<char, prefix.size() + declared.size()> joined{};
    std::size_t at = 0;
    for (const std::string_view part : {prefix, declared}) {
      for (const char character : part) {
        joined[at++] = character;  // NOLINT(*-constant-array-index)
      }
    }
    return joined;
  }();
  static constexpr std::string_view name{text.data(), text.size()};
  static constexpr std::uint64_t hash = hash_of(name, sizeof(Value), alignof(Value));
  static constinit inline TypeIdentity value{// NOLINT(*-avoid-non-const-global-variables)
                                             name, sizeof(Value), alignof(Value), hash};
};

// Writes an attached value's text for a render: an error's message, a
// `std::string`, a `char`, a number or a truth value; null for a value of
// any other type.
template <class Value>
constexpr AttachmentNode::ValueWriter writer_of_attached() noexcept;

// A value of the user's attached to the error below it.
// NOLINTBEGIN(cppcoreguidelines-pro-type-union-access): the value is the union's one member
template <class Value>
class AttachedValueNode final : public AttachmentNode {
 public:
  template <class Source>
  AttachedValueNode(Source&& source, SourceLocation where, Allocation allocation)
      : AttachmentNode(&AttachmentIdentityOf<Value>::value, where, allocation,
                       writer_of_attached<Value>()),
        value_(std::forward<Source>(source)) {}
  AttachedValueNode(const AttachedValueNode&) = delete;
  AttachedValueNode& operator=(const AttachedValueNode&) = delete;
  AttachedValueNode(AttachedValueNode&&) = delete;
  AttachedValueNode& operator=(AttachedValueNode&&) = delete;
  // The value is destroyed by `destroy_value`, as an error value is.
  // NOLINTNEXTLINE(modernize-use-equals-default,hicpp-use-equals-default): the union's member
  ~AttachedValueNode() override {}

  [[nodiscard]] const Value& value() const noexcept { return value_; }

  // Links the node to the error it rides on, taking over the caller's one
  // reference to it.
  void ride_on(const Node* error) noexcept { link_cause(error); }

 private:
  void destroy_value() noexcept override { value_.~Value(); }

  union {
    Value value_;
  };
};
// NOLINTEND(cppcoreguidelines-pro-type-union-access)

// The value that `node` holds, which must be an attached `Value`.
template <class Value>
const Value& attached_value(const Node& node) noexcept {
  return static_cast<const AttachedValueNode<Value>&>(node).value();
}

template <class Value>
constexpr AttachmentNode::ValueWriter writer_of_attached() noexcept {
  using Sink = AttachmentNode::PieceSink;
  if constexpr (has_std_string_Error_const<Value>) {
    return [](const AttachmentNode& node, Sink sink) {
      const std::string text = attached_value<Value>(node).Error();
      sink.write(sink.context, text);
    };
  } else if constexpr (std::is_same_v<Value, std::string>) {
    return [](const AttachmentNode& node, Sink sink) {
      sink.write(sink.context, attached_value<Value>(node));
    };
  } else if constexpr (std::is_same_v<Value, bool>) {
    return [](const AttachmentNode& node, Sink sink) {
      sink.write(sink.context, attached_value<Value>(node) ? "true" : "false");
    };
  } else if constexpr (std::is_same_v<Value, char>) {
    return [](const AttachmentNode& node, Sink sink) {
      sink.write(sink.context, std::string_view(&attached_value<Value>(node), 1));
    };
  } else if constexpr (std::is_floating_point_v<Value> ||
                       (std::is_integral_v<Value> && sizeof(Value) <= sizeof(std::int64_t))) {
    return [](const AttachmentNode& node, Sink sink) {
      std::array<char, 32> digits{};  // any 64-bit integer, and a double at its shortest
      const Value number = attached_value<Value>(node);
      std::to_chars_result written{};
      if constexpr (std::is_floating_point_v<Value>) {
        written = std::to_chars(digits.data(), digits.data() + digits.size(),
                                static_cast<double>(number));
      } else if constexpr (std::is_signed_v<Value>) {
        written = std::to_chars(digits.data(), digits.data() + digits.size(),
                                static_cast<std::int64_t>(number));
      } else {
        written = std::to_chars(digits.data(), digits.data() + digits.size(),
                                static_cast<std::uint64_t>(number));
      }
      sink.write(
          sink.context,
          std::string_view(digits.data(), static_cast<std::size_t>(written.ptr - digits.data())));
    };
  } else {
    // Pointers and views among them: what they point to may be gone by the
    // time the error is rendered.
    return nullptr;
  }
}

// The alignment of an allocation that starts with a node for `Value`.
template <class Value>
inline constexpr std::size_t attachment_alignment =
    alignof(AttachedValueNode<Value>) > __STDCPP_DEFAULT_NEW_ALIGNMENT__
        ? alignof(AttachedValueNode<Value>)
        : __STDCPP_DEFAULT_NEW_ALIGNMENT__;

// `error` with a value made from `source` attached, taking `error` over only
// once the node is made, so that an attach that throws leaves it as it was.
template <class Value, class Source>
AnyError attach_value(AnyError&& error, Source&& source) {
  const Node* const top = NodeAccess::node(error);
  if (top == nullptr) {
    return {};
  }
  using Attached = AttachedValueNode<Value>;
  if (top->room_is_for_sole_owner()) {
    Room room = top->room();
    if (char* const at = room.take(sizeof(Attached), alignof(Attached)); at != nullptr) {
      // The allocation belongs to the node at its start, which this one
      // outlives.
      auto* const node = ::new (at)  // NOLINT(cppcoreguidelines-owning-memory)
          Attached(std::forward<Source>(source), top->location(), Allocation{});
      top->give_up_room();
      node->keep_room(room);
      node->ride_on(NodeAccess::take(std::move(error)));
      return NodeAccess::adopt(node);
    }
  }
  NodeMemory memory(sizeof(Attached), true, attachment_alignment<Value>);
  // The node owns its memory once it is handed over; `release` gives it back.
  auto* const node = ::new (memory.at(0))  // NOLINT(cppcoreguidelines-owning-memory)
      Attached(std::forward<Source>(source), top->location(), memory.allocation_at(0));
  node->keep_room(memory.hand_over());
  node->ride_on(NodeAccess::take(std::move(error)));
  return NodeAccess::adopt(node);
}

// Whether `node` is a value of `Value` attached to an error.
template <class Value>
bool is_attached_value(const Node& node) noexcept {
  return node.has_identity<AttachmentIdentityOf<Value>>();
}

}  // namespace detail

template <class Value>
requires detail::attachable<Value> AnyError attach(AnyError&& error, Value value) {
  return detail::attach_value<Value>(std::move(error), std::move(value));
}

template <class Value>
requires detail::attachable<Value> AnyError attach(const AnyError& error, Value value) {
  return detail::attach_value<Value>(AnyError(error), std::move(value));
}

template <class Value>
requires detail::attachable<Value>
const Value* attachment(const AnyError& error) {
  const detail::Node* const found = detail::find_in_tree(
      detail::NodeAccess::node(error),
      [](const detail::Node& node) { return detail::is_attached_value<Value>(node); });
  return found == nullptr ? nullptr : detail::address_of(detail::attached_value<Value>(*found));
}

template <class Value, class Visitor>
requires detail::attachable<Value> && std::invocable<Visitor&, const Value&>
void for_each_attachment(const AnyError& error, Visitor&& visitor) {
  // The visitor may drop the caller's handle, which must not end the tree
  // under the walk.
  const AnyError held = error;  // NOLINT(performance-unnecessary-copy-initialization)
  static_cast<void>(
      detail::find_in_tree(detail::NodeAccess::node(held), [&visitor](const detail::Node& node) {
        if (detail::is_attached_value<Value>(node)) {
          visitor(detail::attached_value<Value>(node));
        }
        return false;
      }));
}

}  // namespace error_chain
