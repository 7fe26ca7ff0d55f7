// SPDX-License-Identifier: BSL-1.0
// Errors as ordinary values, and a slot that holds any of them.
//
// `AnyError` holds one error of any type, or none, and shares it: copying an
// `AnyError` copies a handle to the same immutable error object, never the
// error itself, and handles may be copied and dropped on any thread. An error
// may have a cause, another error; following causes gives the error's chain
// (see wrap.hpp and find_in_chain.hpp); an error with several causes makes the
// errors below it a tree (join.hpp). A type of the user's continues a chain
// when it names its cause through `const AnyError& cause() const`, or its
// causes through `causes() const`, a range of `AnyError`.
//
// Nothing here throws to report an error and nothing needs RTTI. A tree of
// any depth and breadth is dropped with constant stack, and holding an error keeps alive
// only that error and what lies below it.
#pragma once

#include <concepts>
#include <cstddef>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "error_chain/detail/config.hpp"
#include "error_chain/detail/gdb_printers.hpp"
#include "error_chain/detail/node.hpp"
#include "error_chain/detail/tree_walk.hpp"
#include "error_chain/detail/type_identity.hpp"
#include "error_chain/error.hpp"
#include "error_chain/source_location.hpp"

namespace error_chain {

class AnyError;

// An error type whose values continue a chain: `cause()` names the error each
// one was caused by (or holds none), as an `AnyError` that the value owns or
// returns by value. The chain keeps its own reference to that error, taken
// when the value enters it.
template <class Type>
concept error_with_cause = error<Type> && requires(const Type& value) {
  { value.cause() } -> std::convertible_to<const AnyError&>;
  requires std::same_as<std::remove_cvref_t<decltype(value.cause())>, AnyError>;
};

// An error type whose values have several causes: `causes()` gives them, in
// order, as a range of `AnyError` (a `std::span<const AnyError>`, say) that
// can be read more than once. Its errors that hold none are left out. A type
// names its causes either through `cause()` or through `causes()`.
template <class Type>
concept error_with_causes = error<Type> && requires(const Type& value) {
  value.causes().begin() != value.causes().end();
  { *value.causes().begin() } -> std::convertible_to<const AnyError&>;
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
  // error is expected. The value's message is taken once, here. Throws
  // `std::bad_alloc` when memory runs out.
  template <class Value>
  requires detail::error_other_than_any<std::remove_cvref_t<Value>>
  // NOLINTNEXTLINE(google-explicit-constructor,hicpp-explicit-conversions,bugprone-forwarding-reference-overload)
  AnyError(Value&& value, SourceLocation where = SourceLocation::current());

  // A `Result` is not an error, even when it holds one: pass its `.error()`.
  template <class T>
  AnyError(const Result<T>& pass_its_error_as_result_dot_error) = delete;

  // Shares the error that `other` holds.
  AnyError(const AnyError& other) noexcept;
  // Takes the error that `other` held; `other` then holds none.
  AnyError(AnyError&& other) noexcept;
  // Shares the error that `other` holds, dropping its own.
  AnyError& operator=(const AnyError& other) noexcept;
  // Takes the error that `other` held, dropping its own; `other` then holds
  // none.
  AnyError& operator=(AnyError&& other) noexcept;
  // Drops its handle: the error goes when its last handle does.
  ~AnyError();

  // The message of the held error and its chain; empty when none is held.
  // Throws `std::length_error` at once when the message is longer than a
  // string can hold (an error joined with itself 64 times holds it 2^64
  // times), and `std::bad_alloc` when memory runs out.
  [[nodiscard]] ERROR_CHAIN_DETAIL_CORE std::string Error() const;

  // Appends what `Error()` returns to `out`, growing it at most once, and not
  // at all when its capacity suffices: a log line can reuse its buffer.
  // Throws as `Error()` does, and leaves `out` as it was.
  ERROR_CHAIN_DETAIL_CORE void append_message(std::string& out) const;

  // The held error's cause, or no error when it has none. Never allocates.
  [[nodiscard]] AnyError cause() const noexcept;

  // Where the held error was made, when known.
  [[nodiscard]] SourceLocation location() const noexcept;

  // Whether an error is held.
  explicit operator bool() const noexcept { return node_ != nullptr; }

  // Equal when both hold the very same error object, or both hold none: two
  // errors with the same message are still different errors. An error passed
  // up is the same error, whatever its trace.
  friend bool operator==(const AnyError& left, const AnyError& right) noexcept {
    return left.node_ == right.node_ ||
           detail::seen_through(left.node_) == detail::seen_through(right.node_);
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

  // Exchanges the errors that `left` and `right` hold.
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

  // A reference of the caller's own to what `error` holds.
  static const Node* share(const AnyError& error) noexcept {
    if (error.node_ != nullptr) {
      error.node_->retain();
    }
    return error.node_;
  }
};

// Stands in for the members that the checks below look for, so that a class
// that has a member of the same name makes the name ambiguous in `NameProbe`.
struct ProbedNames {
  void Is();
  void cause();
  void causes();
};

template <class Type>
struct NameProbe : Type, ProbedNames {};

// Whether `Type` has a member named `Is`, or `cause`, of any kind.
template <class Type>
concept has_member_named_is = requires {
  &Type::Is;
}
|| (std::is_class_v<Type> && !std::is_final_v<Type> && !requires { &NameProbe<Type>::Is; });
template <class Type>
concept has_member_named_cause = requires {
  &Type::cause;
}
|| (std::is_class_v<Type> && !std::is_final_v<Type> && !requires { &NameProbe<Type>::cause; });

template <class Type>
concept has_member_named_causes = requires {
  &Type::causes;
}
|| (std::is_class_v<Type> && !std::is_final_v<Type> && !requires { &NameProbe<Type>::causes; });

template <class Type>
concept has_sameness_test = requires(const Type& value, const AnyError& target) {
  { value.Is(target) } -> std::convertible_to<bool>;
};

// Turns the members that the layer reads by name, but that are declared in a
// way it cannot use, into errors rather than silence.
template <class Value>
consteval void check_error_type() {
  static_assert(error_with_cause<Value> || !has_member_named_cause<Value>,
                "an error type's `cause` must be `const error_chain::AnyError& cause() const` "
                "(or return an AnyError by value)");
  static_assert(error_with_causes<Value> || !has_member_named_causes<Value>,
                "an error type's `causes` must be callable as `causes() const` and return a "
                "range of error_chain::AnyError that can be read more than once");
  static_assert(!(has_member_named_cause<Value> && has_member_named_causes<Value>),
                "an error type names its causes through either `cause()` or `causes()`, not "
                "both: `causes()` alone for several");
  static_assert(has_sameness_test<Value> || !has_member_named_is<Value>,
                "an error type's `Is` must be callable as `bool Is(const error_chain::AnyError&) "
                "const`");
}

// The length of the message of the chain from `top`.
inline std::size_t message_size(const Node* top) noexcept {
  return top == nullptr ? 0 : top->message_size();
}

// Whether the message of the chain from `top` is longer than a string can
// hold, as the message of a tree that holds one error very many times is:
// then neither it nor a render, which holds every text of it, can be made.
inline bool message_is_too_long(const Node* top) noexcept {
  return message_size(top) > std::string().max_size();
}

// Writes the message of the tree below `top` at `out`. A tree deeper than
// the places its walk keeps on the stack takes memory for the others, so
// this and the next may throw `std::bad_alloc`.
ERROR_CHAIN_DETAIL_CORE void write_message_of(const Node* top, char* out);

// Whether `text` ends with the message of the chain from `top`.
ERROR_CHAIN_DETAIL_CORE bool ends_with_message_of(std::string_view text, const Node* top);

// What a value writes into its chain's message, and its cause, asked for once
// each, before the value is moved anywhere. A message that the value returns
// by reference, or as a C string, is read where it stands, as the value stays
// put until its node has copied the text: only a message returned by value
// costs an allocation, and that one is the value's own.
class ValueText {
 public:
  template <class Value>
  explicit ValueText(const Value& value)
      : message_(message_of(value, owned_)), own_size_(message_.size()) {
    if constexpr (error_with_cause<Value>) {
      cause_ = value.cause();
      // A message that adds its own text before its cause's, as one built
      // around it does, keeps only its own part: the chain supplies the rest,
      // so a deep chain of such values takes memory linear in its depth. A
      // message that is its cause's and nothing more is kept whole, so that
      // no check here walks past the first whole message below.
      const Node* cause = NodeAccess::node(cause_);
      if (cause != nullptr && message_.size() > message_size(cause) &&
          ends_with_message_of(message_, cause)) {
        own_size_ = message_.size() - message_size(cause);
      }
    } else if constexpr (error_with_causes<Value>) {
      for (const AnyError& cause : value.causes()) {
        causes_ += cause ? 1 : 0;
      }
    }
  }

  // Where the value's parts end in its allocation, with its text at
  // `text_at`: after the text, or, for a value with several causes, after
  // the entries for its causes past the first.
  [[nodiscard]] std::size_t end_at(std::size_t text_at) const noexcept {
    const std::size_t text_end = text_at + own_size_;
    return causes_ < 2 ? text_end : further_at(text_at) + further_cause_bytes(causes_);
  }

  // Where the entries for the causes past the first go.
  [[nodiscard]] std::size_t further_at(std::size_t text_at) const noexcept {
    return aligned(text_at + own_size_, alignof(FurtherCause));
  }

  // How many of the causes that the value names hold an error.
  [[nodiscard]] std::size_t causes() const noexcept { return causes_; }

  // The text the node keeps.
  [[nodiscard]] std::string_view own_text() const noexcept { return {message_.data(), own_size_}; }

  // Whether that text is the value's whole message, its cause's included.
  [[nodiscard]] bool whole() const noexcept { return own_size_ == message_.size(); }

  // Hands the one reference to the cause over to the node.
  [[nodiscard]] const Node* take_cause() noexcept { return NodeAccess::take(std::move(cause_)); }

 private:
  // A null C string reads as "(null)", as it does at a format's `%s`.
  template <class Value>
  static std::string_view message_of(const Value& value, std::string& owned) {
    using Message = decltype(value.Error());
    if constexpr (std::is_lvalue_reference_v<Message> &&
                  std::is_convertible_v<Message, std::string_view>) {
      return value.Error();
    } else if constexpr (std::is_pointer_v<std::remove_cvref_t<Message>>) {
      const char* const text = value.Error();
      return text == nullptr ? std::string_view("(null)") : std::string_view(text);
    } else {
      owned = value.Error();
      return owned;
    }
  }

  std::string owned_;
  std::string_view message_;
  std::size_t own_size_;
  AnyError cause_;
  std::size_t causes_ = 0;
};

// An error value of a type of the user's, followed in its allocation by its
// message.
// NOLINTBEGIN(cppcoreguidelines-pro-type-union-access): the value is the union's one member
template <class Value>
class ValueNode final : public Node {
 public:
  // Takes over `text`'s reference to the cause once the value is made.
  template <class Source>
  ValueNode(Source&& source, std::string_view own_text, SourceLocation where, Allocation allocation,
            ValueText& text)
      : Node(&identity_of<Value>(), own_text, {}, where, allocation,
             {.message_is_whole = text.whole(), .holds_value = true}, nullptr),
        value_(std::forward<Source>(source)) {
    link_cause(text.take_cause());
  }
  ValueNode(const ValueNode&) = delete;
  ValueNode& operator=(const ValueNode&) = delete;
  ValueNode(ValueNode&&) = delete;
  ValueNode& operator=(ValueNode&&) = delete;
  // The value is destroyed by `destroy_value`, which a drop calls while the
  // node still holds its own references to the value's causes: the value's
  // handles then never give up the last reference to a cause, so a value
  // that holds its causes, however deep, is not destroyed from inside the
  // destruction of the one above it.
  // NOLINTNEXTLINE(modernize-use-equals-default,hicpp-use-equals-default): the union's member
  ~ValueNode() override {}

  [[nodiscard]] const Value& value() const noexcept { return value_; }

  // Links the node to the errors its value names as its causes, sharing the
  // first `count` that hold one: the first as its cause, the others, when
  // there are any, in entries placed at `further`, room for `count` of them.
  // The value is asked for its causes a second time here, as its copy in the
  // node is what the node holds on to. Should that throw, the node is undone:
  // the causes it shared are given up and its value destroyed, and the
  // caller frees its memory.
  void link_causes_of_value(std::size_t count, void* further) {
    SharedCauses shared(*this, further);
    for (const AnyError& cause : value_.causes()) {
      if (cause && shared.count() < count) {
        shared.add(NodeAccess::share(cause));
      }
    }
    shared.link();
  }

  [[nodiscard]] bool says_same_as(const AnyError& target) const override {
    if constexpr (has_sameness_test<Value>) {
      return value_.Is(target);
    } else {
      return false;
    }
  }

 private:
  // The causes of the value, shared one by one, that the node links to once
  // all are read; until then, a throw gives them up again and destroys the
  // value.
  class SharedCauses {
   public:
    SharedCauses(ValueNode& node, void* further) noexcept : node_(node), further_(further) {}
    SharedCauses(const SharedCauses&) = delete;
    SharedCauses& operator=(const SharedCauses&) = delete;
    SharedCauses(SharedCauses&&) = delete;
    SharedCauses& operator=(SharedCauses&&) = delete;
    ~SharedCauses() {
      if (linked_) {
        return;
      }
      release(first_);
      for (std::size_t entry = 0; entry < further_.count(); ++entry) {
        release(further_.cause_at(entry));
      }
      node_.destroy_held_value();
    }

    [[nodiscard]] std::size_t count() const noexcept {
      return first_ == nullptr ? 0 : 1 + further_.count();
    }

    // Takes over one reference to `cause`, the next.
    void add(const Node* cause) noexcept {
      if (first_ == nullptr) {
        first_ = cause;
      } else {
        further_.add(cause, {});
      }
    }

    // Hands the references over to the node.
    void link() noexcept {
      node_.link_cause(first_);
      if (further_.count() > 0) {
        node_.link_further_causes(further_.finish());
      }
      linked_ = true;
    }

   private:
    ValueNode& node_;
    FurtherCauseWriter further_;
    const Node* first_ = nullptr;
    bool linked_ = false;
  };

  void destroy_value() noexcept override { value_.~Value(); }

  union {
    Value value_;
  };
};
// NOLINTEND(cppcoreguidelines-pro-type-union-access)

// The value that `node` holds, which must be a `Value`, as `has_type` tells.
template <class Value>
const Value& value_in(const Node& node) noexcept {
  return static_cast<const ValueNode<Value>&>(node).value();
}

// The alignment of an allocation that starts with a node for a `Value`.
template <class Value>
inline constexpr std::size_t value_node_alignment =
    alignof(ValueNode<Value>) > __STDCPP_DEFAULT_NEW_ALIGNMENT__ ? alignof(ValueNode<Value>)
                                                                 : __STDCPP_DEFAULT_NEW_ALIGNMENT__;

// Makes a node for a copy of `source`, or for `source` itself when moved in,
// at the start of `memory` with its own text at `text_at`, and the rest of
// its parts after it, up to `text.end_at(text_at)`.
template <class Value, class Source>
ValueNode<Value>* make_value_node(const NodeMemory& memory, Source&& source, ValueText& text,
                                  std::size_t text_at, SourceLocation where) {
  check_error_type<Value>();
  char* own = memory.at(text_at);
  const std::string_view own_text = text.own_text();
  copy_piece(own, own_text);
  // The node owns its memory from here on; `release` gives it back.
  auto* const node = ::new (memory.at(0))  // NOLINT(cppcoreguidelines-owning-memory)
      ValueNode<Value>(std::forward<Source>(source), {own, own_text.size()}, where,
                       memory.allocation_at(0), text);
  if constexpr (error_with_causes<Value>) {
    node->link_causes_of_value(text.causes(), memory.at(text.further_at(text_at)));
  }
  return node;
}

}  // namespace detail

// The constraint keeps an `AnyError` argument away from it, so it hides
// neither the copy nor the move constructor.
// NOLINTBEGIN(bugprone-forwarding-reference-overload)
template <class Value>
requires detail::error_other_than_any<std::remove_cvref_t<Value>> AnyError::AnyError(
    Value&& value, SourceLocation where) {
  // NOLINTEND(bugprone-forwarding-reference-overload)
  using Held = std::remove_cvref_t<Value>;
  detail::ValueText text(std::as_const(value));
  const std::size_t text_at = sizeof(detail::ValueNode<Held>);
  detail::NodeMemory memory(text.end_at(text_at), true, detail::value_node_alignment<Held>);
  node_ = detail::make_value_node<Held>(memory, std::forward<Value>(value), text, text_at, where);
  node_->keep_room(memory.hand_over());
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

inline AnyError AnyError::cause() const noexcept {
  const detail::Node* const held = detail::seen_through(node_);
  const detail::Node* cause = held == nullptr ? nullptr : held->cause();
  if (cause != nullptr) {
    cause->retain();
  }
  return detail::NodeAccess::adopt(cause);
}

inline SourceLocation AnyError::location() const noexcept {
  return node_ == nullptr ? SourceLocation() : node_->location();
}

namespace detail {

// The error that `operand` stands for, where the layer takes an error or a
// value of an error type alike: an `AnyError` itself, or a new error made
// from the value at `where`.
template <class Operand>
AnyError operand_as_error(Operand&& operand, SourceLocation where) {
  if constexpr (std::is_same_v<std::remove_cvref_t<Operand>, AnyError>) {
    return std::forward<Operand>(operand);
  } else {
    return AnyError(std::forward<Operand>(operand), where);
  }
}

}  // namespace detail

}  // namespace error_chain

#if ERROR_CHAIN_DETAIL_HEADER_ONLY
#include "error_chain/detail/core/messages.hpp"
#endif
