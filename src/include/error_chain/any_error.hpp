// Errors as ordinary values, and a slot that holds any of them.
//
// `AnyError` holds one error of any type, or none, and shares it: copying an
// `AnyError` copies a handle to the same immutable error object, never the
// error itself, and handles may be copied and dropped on any thread. An error
// may have a cause, another error; following causes gives the error's chain
// (see wrap.hpp and find_in_chain.hpp). A type of the user's continues a chain
// when it names its cause through `const AnyError& cause() const`.
//
// Nothing here throws to report an error and nothing needs RTTI. A chain of
// any depth is dropped with constant stack, and holding an error keeps alive
// only that error and what lies below it.
#pragma once

#include <concepts>
#include <cstddef>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "error_chain/detail/node.hpp"
#include "error_chain/detail/type_identity.hpp"
#include "error_chain/error.hpp"
#include "error_chain/source_location.hpp"

namespace error_chain {

class AnyError;

// An error type whose values continue a chain: `cause()` names the error each
// one was caused by (or holds none), an `AnyError` that the value owns.
template <class Type>
concept error_with_cause = error<Type> && requires(const Type& value) {
  { value.cause() } -> std::same_as<const AnyError&>;
};

namespace detail {
// An error that an `AnyError` can hold: any but `AnyError` itself. The order
// matters: ruling out `AnyError` first keeps the check from recursing into
// its own copy constructor.
template <class Type>
concept error_other_than_any = !std::same_as<std::remove_cvref_t<Type>, AnyError> && error<Type>;

template <class Type>
inline constexpr bool never = false;

struct NodeAccess;
}  // namespace detail

// One error of any type, or none: a general error slot.
class AnyError {
 public:
  // Holds no error.
  AnyError() noexcept = default;

  // Holds `value`, made at `where`. Implicit, as any error can stand where an
  // error is expected. The value's message is taken once, here.
  template <detail::error_other_than_any Value>
  // NOLINTNEXTLINE(google-explicit-constructor,hicpp-explicit-conversions)
  AnyError(Value value, SourceLocation where = SourceLocation::current());

  AnyError(const AnyError& other) noexcept;
  AnyError(AnyError&& other) noexcept;
  AnyError& operator=(const AnyError& other) noexcept;
  AnyError& operator=(AnyError&& other) noexcept;
  ~AnyError();

  // The message of the held error and its chain; empty when none is held.
  [[nodiscard]] std::string Error() const;

  // The held error's cause, or no error when it has none.
  [[nodiscard]] AnyError cause() const noexcept;

  // Where the held error was made, when known.
  [[nodiscard]] SourceLocation location() const noexcept;

  // Whether an error is held.
  explicit operator bool() const noexcept { return node_ != nullptr; }

  // Equal when both hold the very same error object, or both hold none: two
  // errors with the same message are still different errors.
  friend bool operator==(const AnyError& left, const AnyError& right) noexcept {
    return left.node_ == right.node_;
  }

  // An `AnyError` is never equal to a plain error value, which would first be
  // copied into a new error of its own: such a comparison does not compile.
  template <detail::error_other_than_any Value>
  friend bool operator==(const AnyError& /*left*/, const Value& /*right*/) {
    static_assert(detail::never<Value>,
                  "an AnyError compares only with another AnyError, by identity; "
                  "to compare messages, compare their Error() texts");
    return false;
  }

  friend void swap(AnyError& left, AnyError& right) noexcept { std::swap(left.node_, right.node_); }

 private:
  friend struct detail::NodeAccess;

  const detail::Node* node_ = nullptr;
};

// ---------------------------------------------------------------------------

namespace detail {

// The private ways into an `AnyError` that the rest of the layer needs.
struct NodeAccess {
  static const Node* node(const AnyError& error) noexcept { return error.node_; }

  // An error that takes over one reference to `node`.
  static AnyError adopt(const Node* node) noexcept {
    AnyError error;
    error.node_ = node;
    return error;
  }

  // Takes over the reference that `error` held.
  static const Node* take(AnyError&& error) noexcept { return std::exchange(error.node_, nullptr); }
};

// An error value of a type of the user's, followed in its allocation by its
// message.
template <class Value>
class ValueNode final : public Node {
 public:
  template <class Source>
  ValueNode(Source&& source, const Parts& parts)
      : Node(parts), value_(std::forward<Source>(source)) {
    if constexpr (error_with_cause<Value>) {
      borrow_cause(NodeAccess::node(value_.cause()));
    }
  }

  [[nodiscard]] const Value& value() const noexcept { return value_; }

  [[nodiscard]] bool says_same_as(const AnyError& target) const override {
    if constexpr (requires {
                    { value_.Is(target) } -> std::convertible_to<bool>;
                  }) {
      return value_.Is(target);
    } else {
      return false;
    }
  }

 private:
  Value value_;
};

// Makes a node for a copy of `source`, or for `source` itself when moved in,
// at the start of `memory` with its message at `message_at`.
template <class Value, class Source>
ValueNode<Value>* make_value_node(NodeMemory& memory, Source&& source, std::string_view message,
                                  std::size_t message_at, SourceLocation where) {
  static_assert(alignof(ValueNode<Value>) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__,
                "an error type may not be over-aligned");
  char* text = memory.at(message_at);
  message.copy(text, message.size());
  const Node::Parts parts{&identity_of<Value>(), {text, message.size()}, {}, true, where, true};
  // The node owns its memory from here on; `release` gives it back.
  return ::new (memory.at(0))  // NOLINT(cppcoreguidelines-owning-memory)
      ValueNode<Value>(std::forward<Source>(source), parts);
}

// The message of the chain from `top`: every error's text before its cause's
// message, then the message of the first whole one, then every text after, in
// one allocation of exactly its size.
inline std::string message_of(const Node* top) {
  auto next = [](const Node* node) { return node->message_is_whole() ? nullptr : node->cause(); };
  std::size_t size = 0;
  for (const Node* node = top; node != nullptr; node = next(node)) {
    size += node->before_cause().size() + node->after_cause().size();
  }
  std::string message(size, '\0');
  char* front = message.data();
  char* back = front + size;  // NOLINT(*-pointer-arithmetic)
  auto copy = [](char* to, std::string_view piece) {
    if (!piece.empty()) {
      std::char_traits<char>::copy(to, piece.data(), piece.size());
    }
  };
  for (const Node* node = top; node != nullptr; node = next(node)) {
    const std::string_view before = node->before_cause();
    const std::string_view after = node->after_cause();
    copy(front, before);
    front += before.size();  // NOLINT(*-pointer-arithmetic)
    back -= after.size();    // NOLINT(*-pointer-arithmetic)
    copy(back, after);
  }
  return message;
}

}  // namespace detail

template <detail::error_other_than_any Value>
AnyError::AnyError(Value value, SourceLocation where) {
  const std::string message = value.Error();
  const std::size_t message_at = sizeof(detail::ValueNode<Value>);
  detail::NodeMemory memory(message_at + message.size());
  node_ = detail::make_value_node<Value>(memory, std::move(value), message, message_at, where);
  memory.hand_over();
}

inline AnyError::AnyError(const AnyError& other) noexcept : node_(other.node_) {
  if (node_ != nullptr) {
    node_->retain();
  }
}

inline AnyError::AnyError(AnyError&& other) noexcept : node_(std::exchange(other.node_, nullptr)) {}

// Both assignments hold on to the new error before giving up the old one, so
// that assigning an error that the old one keeps alive is safe.
inline AnyError& AnyError::operator=(const AnyError& other) noexcept {
  if (node_ == other.node_) {
    return *this;
  }
  AnyError copy(other);
  swap(*this, copy);
  return *this;
}

inline AnyError& AnyError::operator=(AnyError&& other) noexcept {
  AnyError moved(std::move(other));
  swap(*this, moved);
  return *this;
}

inline AnyError::~AnyError() { release(node_); }

inline std::string AnyError::Error() const { return detail::message_of(node_); }

inline AnyError AnyError::cause() const noexcept {
  const detail::Node* cause = node_ == nullptr ? nullptr : node_->cause();
  if (cause != nullptr) {
    cause->retain();
  }
  return detail::NodeAccess::adopt(cause);
}

inline SourceLocation AnyError::location() const noexcept {
  return node_ == nullptr ? SourceLocation() : node_->location();
}

}  // namespace error_chain
