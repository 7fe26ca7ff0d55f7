// Errors as ordinary values.
//
// An error is any type that gives its message through `Error()`. `AnyError`
// holds one error of any type, or none, and shares it: copying an `AnyError`
// copies a handle to the same immutable error object, never the error itself.
// An error held this way may have a cause, another error, and following causes
// gives the error's chain (see wrap.hpp and find_in_chain.hpp). Nothing here
// throws to report an error, and nothing needs RTTI: types are told apart by a
// tag of their own.
#pragma once

#include <concepts>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

namespace errors {

class AnyError;

// A type whose values are errors: each can give its message as text.
template <class Type>
concept error = std::copyable<Type> && requires(const Type& value) {
  { value.Error() } -> std::convertible_to<std::string>;
};

namespace detail {
class Node;
struct NodeAccess;

// An error that an `AnyError` can hold: any but `AnyError` itself. The order
// matters: ruling out `AnyError` first keeps the check from recursing into
// its own copy constructor.
template <class Type>
concept error_other_than_any = !std::same_as<Type, AnyError> && error<Type>;
}  // namespace detail

// One error of any type, or none: a general error slot.
class AnyError {
 public:
  // Holds no error.
  AnyError() noexcept = default;

  // Holds a copy of `value`. Implicit, as any error can stand where an error is
  // expected.
  template <detail::error_other_than_any Value>
  AnyError(Value value);  // NOLINT(google-explicit-constructor,hicpp-explicit-conversions)

  // The held error's message; empty text when no error is held.
  [[nodiscard]] std::string Error() const;

  // The held error's cause, or no error when it has none.
  [[nodiscard]] AnyError cause() const noexcept;

  // Whether an error is held.
  explicit operator bool() const noexcept { return node_ != nullptr; }

  // Equal when both hold the very same error object, or both hold none: two
  // errors with the same message are still different errors.
  friend bool operator==(const AnyError& left, const AnyError& right) noexcept {
    return left.node_ == right.node_;
  }

 private:
  friend struct detail::NodeAccess;
  explicit AnyError(std::shared_ptr<const detail::Node> node) noexcept : node_(std::move(node)) {}

  std::shared_ptr<const detail::Node> node_;
};

// ---------------------------------------------------------------------------

namespace detail {

// Identifies a type without RTTI: each instantiation is a distinct object, and
// since each one holds its own address, no two can be folded together.
template <class Type>
struct TypeTag {
  static const void* const id;
};
template <class Type>
const void* const TypeTag<Type>::id = &TypeTag<Type>::id;

using TypeId = const void* const*;

template <class Type>
constexpr TypeId type_id() noexcept {
  return &TypeTag<Type>::id;
}

// An error object as an `AnyError` holds it. The type and the cause are plain
// data rather than virtual calls, so that walking a chain is a loop over
// pointers; only the message, built rarely, goes through the virtual table.
class Node {
 public:
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;
  Node(Node&&) = delete;
  Node& operator=(Node&&) = delete;
  virtual ~Node() = default;

  [[nodiscard]] virtual std::string message() const = 0;

  [[nodiscard]] TypeId type() const noexcept { return type_; }
  [[nodiscard]] const Node* cause() const noexcept { return cause_; }

 protected:
  Node(TypeId type, const Node* cause) noexcept : type_(type), cause_(cause) {}

 private:
  TypeId type_;
  const Node* cause_;
};

// An error value of a type of the user's, with no cause.
template <class Value>
class ValueNode final : public Node {
 public:
  explicit ValueNode(Value value) : Node(type_id<Value>(), nullptr), value_(std::move(value)) {}

  [[nodiscard]] std::string message() const override { return value_.Error(); }
  [[nodiscard]] const Value& value() const noexcept { return value_; }

 private:
  Value value_;
};

// The private ways into an `AnyError` that the rest of the layer needs.
struct NodeAccess {
  static const Node* node(const AnyError& error) noexcept { return error.node_.get(); }

  static AnyError make(std::shared_ptr<const Node> node) noexcept {
    return AnyError(std::move(node));
  }

  // An error for `node`, kept alive by `owner`, which must own it.
  static AnyError share(const AnyError& owner, const Node* node) noexcept {
    return node == nullptr ? AnyError() : AnyError(std::shared_ptr<const Node>(owner.node_, node));
  }
};

}  // namespace detail

template <detail::error_other_than_any Value>
AnyError::AnyError(Value value)
    : node_(std::make_shared<const detail::ValueNode<Value>>(std::move(value))) {}

inline std::string AnyError::Error() const { return node_ ? node_->message() : std::string(); }

inline AnyError AnyError::cause() const noexcept {
  return detail::NodeAccess::share(*this, node_ ? node_->cause() : nullptr);
}

}  // namespace errors
