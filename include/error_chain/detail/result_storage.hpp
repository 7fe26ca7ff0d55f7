// What a `Result` holds, and every way of making, copying, moving, assigning,
// swapping and destroying it.
//
// `ResultStorage<T>` owns the value, the error chain, the flag that tells
// which is held and, in checked builds, the mark that tells whether anyone
// asked. `Result` itself only states which of these operations each `T`
// allows, and with what `noexcept`. `void` has a storage of its own that holds
// just the error: no error is success.
//
// A storage moved from while it held an error holds a stand-in error that
// says so. An empty chain in its place would read as success in a
// `Result<void>`, and pass `ERROR_CHAIN_TRY`.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "error_chain/any_error.hpp"
#include "error_chain/detail/node.hpp"
#include "error_chain/detail/type_identity.hpp"
#include "error_chain/render.hpp"
#include "error_chain/source_location.hpp"

namespace error_chain::detail {

// Prints `what` and the chain of `error` to standard error, and aborts.
[[noreturn, gnu::cold]] void abort_with(const char* what, const AnyError& error) noexcept;

// The error that a `Result` holds once its own was moved to another.
[[nodiscard]] AnyError moved_from_error() noexcept;

// Selects the constructor that makes a value from what a function returns,
// in place, so that the value need not be movable.
struct InvokeTag {};

// Selects the constructor that copies or moves another storage.
struct FromOther {};

// ---------------------------------------------------------------------------

// The value lives in a union so that the storage makes and destroys it
// itself, as only it knows whether one is there; `has_value_` tells, and only
// these members touch the union's member.
// NOLINTBEGIN(cppcoreguidelines-pro-type-union-access)
template <class T>
class ResultStorage {
 public:
  ResultStorage(const ResultStorage&) = delete;
  ResultStorage(ResultStorage&&) = delete;
  ResultStorage& operator=(const ResultStorage&) = delete;
  ResultStorage& operator=(ResultStorage&&) = delete;

 protected:
  template <class... Arguments>
  explicit ResultStorage(std::in_place_t /*tag*/, Arguments&&... arguments) : has_value_(true) {
    std::construct_at(std::addressof(value_), std::forward<Arguments>(arguments)...);
  }

  template <class Function, class... Arguments>
  ResultStorage(InvokeTag /*tag*/, Function&& function, Arguments&&... arguments)
      : has_value_(true) {
    ::new (static_cast<void*>(std::addressof(value_)))
        T(std::invoke(std::forward<Function>(function), std::forward<Arguments>(arguments)...));
  }

  explicit ResultStorage(AnyError error) noexcept : error_(std::move(error)) {}

  // A copy of `other`, a storage of this or another value type, or what it
  // held when it is an rvalue.
  template <class Other>
  ResultStorage(FromOther /*tag*/, Other&& other) {
    carry_mark(other);
    if (other.has_value_) {
      std::construct_at(std::addressof(value_), std::forward<Other>(other).value_);
      has_value_ = true;
    } else {
      error_ = error_of(std::forward<Other>(other));
    }
  }

  ~ResultStorage() {
#ifdef ERROR_CHAIN_CHECKED
    // An exception unwinding through the storage has not let anyone ask.
    if (std::uncaught_exceptions() <= exceptions_at_start_) {
      check_dropped();
    }
#endif
    destroy_value();
  }

  [[nodiscard]] bool holds_value() const noexcept {
    mark_checked();
    return has_value_;
  }

  [[nodiscard]] T& value_here() & noexcept { return value_; }
  [[nodiscard]] const T& value_here() const& noexcept { return value_; }
  [[nodiscard]] T&& value_here() && noexcept { return std::move(value_); }
  [[nodiscard]] const T&& value_here() const&& noexcept { return std::move(value_); }

  [[nodiscard]] const AnyError& error_here() const noexcept {
    mark_checked();
    return error_;
  }

  // The held error, handed over: the storage keeps the stand-in.
  [[nodiscard]] AnyError take_error() noexcept {
    mark_checked();
    AnyError taken = std::move(error_);
    error_ = moved_from_error();
    return taken;
  }

  // The held error, handed over from a storage that is about to go.
  [[nodiscard]] AnyError take_error_of_expiring() noexcept {
    mark_checked();
    return std::move(error_);
  }

  // Assigns what `other`, a storage of the same type, holds: its value or its
  // error, copied, or taken when it is an rvalue. A value over an error is
  // made before the error goes, so that a throw leaves the error in place.
  // `Result` has ruled out self-assignment.
  template <class Other>
  void assign(Other&& other) {
    check_dropped();
    carry_mark(other);
    if (has_value_ && other.has_value_) {
      value_ = std::forward<Other>(other).value_;
    } else if (has_value_) {
      destroy_value();
      error_ = error_of(std::forward<Other>(other));
    } else if (other.has_value_) {
      std::construct_at(std::addressof(value_), std::forward<Other>(other).value_);
      has_value_ = true;
      error_ = AnyError();
    } else {
      error_ = error_of(std::forward<Other>(other));
    }
  }

  // Assigns a value made from `source`: over a value by `T`'s assignment,
  // over an error by making it before the error goes.
  template <class Source>
  void assign_value(Source&& source) {
    if (has_value_) {
      value_ = std::forward<Source>(source);  // NOLINT(*-array-to-pointer-decay,*-no-array-decay)
      return;
    }
    check_dropped();
    // NOLINTNEXTLINE(*-array-to-pointer-decay,*-no-array-decay): a literal is the caller's
    std::construct_at(std::addressof(value_), std::forward<Source>(source));
    has_value_ = true;
    error_ = AnyError();
  }

  template <class... Arguments>
  T& emplace_value(Arguments&&... arguments) noexcept {
    check_dropped();
    destroy_value();
    std::construct_at(std::addressof(value_), std::forward<Arguments>(arguments)...);
    has_value_ = true;
    error_ = AnyError();
    return value_;
  }

  // Exchanges what the two hold. A value that moves over to an error is
  // made before anything else changes, so that a throw leaves both as they
  // were, but for what `T`'s own throwing move left in the value.
  void swap_with(ResultStorage& other) {
    if (has_value_ && other.has_value_) {
      using std::swap;
      swap(value_, other.value_);
    } else if (!has_value_ && !other.has_value_) {
      swap(error_, other.error_);
    } else if (has_value_) {
      other.take_value_of(*this);
    } else {
      take_value_of(other);
    }
    swap_marks(other);
  }

  // Aborts, in checked builds, when an error that nobody asked about is
  // about to be dropped.
  void check_dropped() const noexcept {
#ifdef ERROR_CHAIN_CHECKED
    if (!has_value_ && !checked_) {
      abort_with("error_chain: a Result's error was dropped unchecked:", error_);
    }
#endif
  }

 private:
  template <class>
  friend class ResultStorage;

  // Moves `other`'s value here and this error there: this holds an error,
  // `other` a value.
  void take_value_of(ResultStorage& other) {
    std::construct_at(std::addressof(value_), std::move(other.value_));
    other.destroy_value();
    has_value_ = true;
    swap(error_, other.error_);
  }

  // The error of `other`: shared from an lvalue, taken from an rvalue.
  template <class Other>
  static AnyError error_of(Other&& other) noexcept {
    if constexpr (std::is_const_v<std::remove_reference_t<Other>> ||
                  std::is_lvalue_reference_v<Other>) {
      return other.error_;
    } else {
      return other.take_error();
    }
  }

  void destroy_value() noexcept {
    if (has_value_) {
      std::destroy_at(std::addressof(value_));
      has_value_ = false;
    }
  }

  void mark_checked() const noexcept {
#ifdef ERROR_CHAIN_CHECKED
    checked_ = true;
#endif
  }
  template <class Other>
  void carry_mark([[maybe_unused]] const Other& other) noexcept {
#ifdef ERROR_CHAIN_CHECKED
    checked_ = other.checked_;
#endif
  }
  void swap_marks([[maybe_unused]] ResultStorage& other) noexcept {
#ifdef ERROR_CHAIN_CHECKED
    std::swap(checked_, other.checked_);
#endif
  }

  AnyError error_;
  union {
    T value_;
  };
  bool has_value_ = false;
#ifdef ERROR_CHAIN_CHECKED
  mutable bool checked_ = false;
  int exceptions_at_start_ = std::uncaught_exceptions();
#endif
};
// NOLINTEND(cppcoreguidelines-pro-type-union-access)

template <>
class ResultStorage<void> {
 public:
  ResultStorage(const ResultStorage&) = delete;
  ResultStorage(ResultStorage&&) = delete;
  ResultStorage& operator=(const ResultStorage&) = delete;
  ResultStorage& operator=(ResultStorage&&) = delete;

 protected:
  explicit ResultStorage(std::in_place_t /*tag*/) noexcept {}
  explicit ResultStorage(AnyError error) noexcept : error_(std::move(error)) {}

  // The mark is read before the error is taken, which marks `other`.
  template <class Other>
  ResultStorage(FromOther /*tag*/, Other&& other) noexcept {
    carry_mark(other);
    error_ = error_of(std::forward<Other>(other));  // NOLINT(*-prefer-member-initializer)
  }

  // NOLINTNEXTLINE(*-use-equals-default): checks in checked builds
  ~ResultStorage() {
#ifdef ERROR_CHAIN_CHECKED
    if (std::uncaught_exceptions() <= exceptions_at_start_) {
      check_dropped();
    }
#endif
  }

  [[nodiscard]] bool holds_value() const noexcept {
    mark_checked();
    return !error_;
  }

  [[nodiscard]] const AnyError& error_here() const noexcept {
    mark_checked();
    return error_;
  }

  [[nodiscard]] AnyError take_error() noexcept {
    mark_checked();
    AnyError taken = std::move(error_);
    error_ = moved_from_error();
    return taken;
  }

  [[nodiscard]] AnyError take_error_of_expiring() noexcept {
    mark_checked();
    return std::move(error_);
  }

  template <class Other>
  void assign(Other&& other) noexcept {
    if (this == std::addressof(other)) {
      return;
    }
    check_dropped();
    carry_mark(other);
    error_ = error_of(std::forward<Other>(other));
  }

  void emplace_value() noexcept {
    check_dropped();
    error_ = AnyError();
  }

  void swap_with(ResultStorage& other) noexcept {
    swap(error_, other.error_);
#ifdef ERROR_CHAIN_CHECKED
    std::swap(checked_, other.checked_);
#endif
  }

  void check_dropped() const noexcept {
#ifdef ERROR_CHAIN_CHECKED
    if (error_ && !checked_) {
      abort_with("error_chain: a Result's error was dropped unchecked:", error_);
    }
#endif
  }

 private:
  template <class Other>
  static AnyError error_of(Other&& other) noexcept {
    if constexpr (std::is_const_v<std::remove_reference_t<Other>> ||
                  std::is_lvalue_reference_v<Other>) {
      return other.error_;
    } else {
      return other.error_ ? other.take_error() : AnyError();
    }
  }

  void mark_checked() const noexcept {
#ifdef ERROR_CHAIN_CHECKED
    checked_ = true;
#endif
  }
  void carry_mark([[maybe_unused]] const ResultStorage& other) noexcept {
#ifdef ERROR_CHAIN_CHECKED
    checked_ = other.checked_;
#endif
  }

  AnyError error_;
#ifdef ERROR_CHAIN_CHECKED
  mutable bool checked_ = false;
  int exceptions_at_start_ = std::uncaught_exceptions();
#endif
};

// ---------------------------------------------------------------------------

inline void abort_with(const char* what, const AnyError& error) noexcept {
  std::string text = what;
  text += '\n';
  append_render(error, text);
  static_cast<void>(std::fwrite(text.data(), 1, text.size(), stderr));
  std::abort();
}

// The stand-in is one static node for the whole program. It lives in no
// allocation of its own and holds no value, so its count only has to stay
// above zero, which its own reference, never given up, sees to.
class MovedFromNode final : public Node {
 public:
  static constexpr std::string_view message =
      "error_chain: this Result's error was moved to another Result";

  constexpr MovedFromNode() noexcept
      : Node(&identity_of<MovedFromNode>(), message, {}, SourceLocation(), Allocation{}, true,
             false, nullptr) {}

  [[nodiscard]] bool says_same_as(const AnyError& /*target*/) const override { return false; }
};

// Never destroyed: a `Result` may drop its stand-in while static objects are
// destroyed.
union MovedFromHolder {
  constexpr MovedFromHolder() noexcept : node() {}
  MovedFromHolder(const MovedFromHolder&) = delete;
  MovedFromHolder& operator=(const MovedFromHolder&) = delete;
  MovedFromHolder(MovedFromHolder&&) = delete;
  MovedFromHolder& operator=(MovedFromHolder&&) = delete;
  // NOLINTNEXTLINE(modernize-use-equals-default,hicpp-use-equals-default): must not destroy
  ~MovedFromHolder() {}
  MovedFromNode node;
};
// NOLINTNEXTLINE(*-avoid-non-const-global-variables): the node's count changes
inline constinit MovedFromHolder moved_from_holder;

inline AnyError moved_from_error() noexcept {
  const Node* node = &moved_from_holder.node;  // NOLINT(*-pro-type-union-access)
  node->retain();
  return NodeAccess::adopt(node);
}

}  // namespace error_chain::detail
