// SPDX-License-Identifier: BSL-1.0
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

#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "error_chain/any_error.hpp"
#include "error_chain/detail/abort.hpp"
#include "error_chain/detail/address_of.hpp"
#include "error_chain/detail/config.hpp"
#if ERROR_CHAIN_DETAIL_CHECKED
#include <atomic>
#include <exception>
#endif
#include "error_chain/detail/node.hpp"
#include "error_chain/detail/type_identity.hpp"
#include "error_chain/source_location.hpp"

// The mark gives a checked `Result` another layout, and the names that
// config.hpp gives each mode's `Result` reach only the functions whose
// signatures name it. A struct with a `Result` member, returned from a unit of
// one mode to a unit of the other, would be read in the wrong layout. So
// every unit that includes this header carries two symbols, one per mode:
// it defines its own mode's as an ordinary object and refers to the other
// mode's as a thread-local one. Units that agree define the same symbol
// (weakly, so any number may) and leave the other undefined (weakly, so
// nothing needs it). Units that disagree each define what the other refers
// to as thread-local, and ld.bfd, gold and lld all refuse to link a symbol
// that is thread-local in one unit and not in another, naming the symbol,
// whose name says what went wrong.
//
// The definition has size zero. The reference is kept in a section marked
// `e` (excluded): the object keeps the symbol for the linker to read, but
// nothing that the linker makes gets the section, so a program or library
// pays no byte of memory, no relocation and no thread-local storage, and
// `.long` serves whatever the size of an address, as it is never resolved.
// Both symbols are hidden: each link, a program or a shared library, is
// checked on its own and exports neither.
//
// Link-time optimization may assemble many units as one. The labels keep a
// second copy of one mode's text from defining its symbol twice, and stop
// the assembler where the other mode's text is there too.
#if ERROR_CHAIN_DETAIL_MODE_SYMBOLS && ERROR_CHAIN_DETAIL_CHECKED
// NOLINTNEXTLINE(hicpp-no-assembler)
asm(R"(
.ifdef .Lerror_chain_v2_unchecked_unit
.error "error_chain: units built with and without ERROR_CHAIN_CHECKED are linked together"
.endif
.ifndef .Lerror_chain_v2_checked_unit
.pushsection .rodata
.weak error_chain_v2_units_built_with_ERROR_CHAIN_CHECKED_and_without_it
.hidden error_chain_v2_units_built_with_ERROR_CHAIN_CHECKED_and_without_it
.type error_chain_v2_units_built_with_ERROR_CHAIN_CHECKED_and_without_it, %object
error_chain_v2_units_built_with_ERROR_CHAIN_CHECKED_and_without_it:
.popsection
.pushsection .error_chain_mode, "e", %progbits
.Lerror_chain_v2_checked_unit:
.weak error_chain_v2_units_built_without_ERROR_CHAIN_CHECKED_and_with_it
.hidden error_chain_v2_units_built_without_ERROR_CHAIN_CHECKED_and_with_it
.type error_chain_v2_units_built_without_ERROR_CHAIN_CHECKED_and_with_it, %tls_object
.long error_chain_v2_units_built_without_ERROR_CHAIN_CHECKED_and_with_it
.popsection
.endif
)");
#elif ERROR_CHAIN_DETAIL_MODE_SYMBOLS
// NOLINTNEXTLINE(hicpp-no-assembler)
asm(R"(
.ifdef .Lerror_chain_v2_checked_unit
.error "error_chain: units built with and without ERROR_CHAIN_CHECKED are linked together"
.endif
.ifndef .Lerror_chain_v2_unchecked_unit
.pushsection .rodata
.weak error_chain_v2_units_built_without_ERROR_CHAIN_CHECKED_and_with_it
.hidden error_chain_v2_units_built_without_ERROR_CHAIN_CHECKED_and_with_it
.type error_chain_v2_units_built_without_ERROR_CHAIN_CHECKED_and_with_it, %object
error_chain_v2_units_built_without_ERROR_CHAIN_CHECKED_and_with_it:
.popsection
.pushsection .error_chain_mode, "e", %progbits
.Lerror_chain_v2_unchecked_unit:
.weak error_chain_v2_units_built_with_ERROR_CHAIN_CHECKED_and_without_it
.hidden error_chain_v2_units_built_with_ERROR_CHAIN_CHECKED_and_without_it
.type error_chain_v2_units_built_with_ERROR_CHAIN_CHECKED_and_without_it, %tls_object
.long error_chain_v2_units_built_with_ERROR_CHAIN_CHECKED_and_without_it
.popsection
.endif
)");
#endif

namespace error_chain::detail {

// The error that a `Result` holds once its own was moved to another.
[[nodiscard]] AnyError moved_from_error() noexcept;

// Makes a `Type` from `arguments` in the storage of `place`, whose lifetime
// has not begun.
// An array among `arguments`, a literal, is the caller's to decay.
template <class Type, class... Arguments>
void make_at(Type& place, Arguments&&... arguments) {
  // NOLINTNEXTLINE(*-array-to-pointer-decay,*-no-array-decay)
  ::new (static_cast<void*>(address_of(place))) Type(std::forward<Arguments>(arguments)...);
}

// Ends the lifetime of `object`.
template <class Type>
void destroy(Type& object) noexcept {
  object.~Type();
}

// Calls `function` with `arguments` as `std::invoke` does, for the
// callables the combinators take: function objects, and pointers to members
// of the value (or of what it points to). It spares a user's build
// <functional>, which would double what including a result costs.
template <class Function, class Object, class... Arguments>
constexpr decltype(auto) invoke(Function&& function, Object&& object, Arguments&&... arguments) {
  if constexpr (!std::is_member_pointer_v<std::remove_cvref_t<Function>>) {
    return std::forward<Function>(function)(std::forward<Object>(object),
                                            std::forward<Arguments>(arguments)...);
  } else if constexpr (std::is_member_function_pointer_v<std::remove_cvref_t<Function>>) {
    if constexpr (requires { (std::forward<Object>(object).*function)(arguments...); }) {
      return (std::forward<Object>(object).*function)(std::forward<Arguments>(arguments)...);
    } else {
      return ((*std::forward<Object>(object)).*function)(std::forward<Arguments>(arguments)...);
    }
  } else if constexpr (requires { std::forward<Object>(object).*function; }) {
    return std::forward<Object>(object).*function;
  } else {
    return (*std::forward<Object>(object)).*function;
  }
}
template <class Function>
constexpr decltype(auto) invoke(Function&& function) {
  return std::forward<Function>(function)();
}

// Selects the constructor that makes a value from what a function returns,
// in place, so that the value need not be movable.
struct InvokeTag {};

// Selects the constructor that copies or moves another storage.
struct FromOther {};

// ---------------------------------------------------------------------------

// What both storages do with their error, and, in checked builds, the mark
// of whether anyone asked about it. `Storage` names its error `error_`,
// which for a value type is in a union (below) that only these classes
// touch, each as its flag tells.
// NOLINTBEGIN(cppcoreguidelines-pro-type-union-access)
template <class Storage>
class ErrorAccess {
 public:
  ErrorAccess(const ErrorAccess&) = delete;
  ErrorAccess(ErrorAccess&&) = delete;
  ErrorAccess& operator=(const ErrorAccess&) = delete;
  ErrorAccess& operator=(ErrorAccess&&) = delete;

 protected:
  ErrorAccess() noexcept = default;
  ~ErrorAccess() = default;

  // The held error; only while no value is held.
  [[nodiscard]] const AnyError& error_here() const noexcept {
    mark_checked();
    return static_cast<const Storage&>(*this).error_;
  }

  // The held error, handed over: the storage keeps the stand-in.
  [[nodiscard]] AnyError take_error() noexcept {
    mark_checked();
    AnyError& error = static_cast<Storage&>(*this).error_;
    AnyError taken = std::move(error);
    error = moved_from_error();
    return taken;
  }

  // The held error, for an operation that may fail before it takes it over,
  // as a wrap that finds no memory does: the error stays held until the
  // operation calls `error_taken`, which leaves the stand-in in its place.
  [[nodiscard]] AnyError& error_to_take() noexcept {
    mark_checked();
    return static_cast<Storage&>(*this).error_;
  }
  void error_taken() noexcept { static_cast<Storage&>(*this).error_ = moved_from_error(); }

  // The held error, handed over from a storage that is about to go.
  [[nodiscard]] AnyError take_error_of_expiring() noexcept {
    mark_checked();
    return std::move(static_cast<Storage&>(*this).error_);
  }

  // Const observers mark the storage, and threads may call them on one
  // storage at once, so the mark is atomic. A thread that drops or assigns
  // over the storage must have seen every observer's call end already (or
  // the storage would go while they use it), so it sees their mark: a relaxed
  // order is enough. Once set, the mark is only read, so that threads that
  // keep asking share its cache line rather than take turns owning it.
  void mark_checked() const noexcept {
#if ERROR_CHAIN_DETAIL_CHECKED
    if (!checked_.load(std::memory_order_relaxed)) {
      checked_.store(true, std::memory_order_relaxed);
    }
#endif
  }

  // Takes over the mark of `other`, a storage of any value type.
  template <class Other>
  void carry_mark([[maybe_unused]] const ErrorAccess<Other>& other) noexcept {
#if ERROR_CHAIN_DETAIL_CHECKED
    checked_.store(other.checked_.load(std::memory_order_relaxed), std::memory_order_relaxed);
#endif
  }

  void swap_marks([[maybe_unused]] ErrorAccess& other) noexcept {
#if ERROR_CHAIN_DETAIL_CHECKED
    const bool checked = checked_.load(std::memory_order_relaxed);
    checked_.store(other.checked_.load(std::memory_order_relaxed), std::memory_order_relaxed);
    other.checked_.store(checked, std::memory_order_relaxed);
#endif
  }

  // Aborts, in checked builds, when `holds_error` and nobody asked about the
  // error that is about to be dropped.
  void check_dropped([[maybe_unused]] bool holds_error) const noexcept {
#if ERROR_CHAIN_DETAIL_CHECKED
    if (holds_error && !checked_.load(std::memory_order_relaxed)) {
      abort_with("error_chain: a Result's error was dropped unchecked:",
                 static_cast<const Storage&>(*this).error_);
    }
#endif
  }

  // The same, when the storage goes, unless an exception is unwinding
  // through it: that has not let anyone ask.
  void check_dropped_at_end([[maybe_unused]] bool holds_error) const noexcept {
#if ERROR_CHAIN_DETAIL_CHECKED
    if (std::uncaught_exceptions() <= exceptions_at_start_) {
      check_dropped(holds_error);
    }
#endif
  }

 private:
  template <class>
  friend class ErrorAccess;

#if ERROR_CHAIN_DETAIL_CHECKED
  mutable std::atomic<bool> checked_ = false;
  int exceptions_at_start_ = std::uncaught_exceptions();
#endif
};

// The value and the error share a union, as only one is ever held:
// `has_value_` tells which, and only these members touch the union. A value
// path so never looks at an error, and a `Result<std::string>` is no larger
// than the string and its flag.
template <class T>
class ResultStorage : public ErrorAccess<ResultStorage<T>> {
  using Access = ErrorAccess<ResultStorage<T>>;

 public:
  ResultStorage(const ResultStorage&) = delete;
  ResultStorage(ResultStorage&&) = delete;
  ResultStorage& operator=(const ResultStorage&) = delete;
  ResultStorage& operator=(ResultStorage&&) = delete;

 protected:
  template <class... Arguments>
  explicit ResultStorage(std::in_place_t /*tag*/, Arguments&&... arguments) : has_value_(true) {
    make_at(value_, std::forward<Arguments>(arguments)...);
  }

  template <class Function, class... Arguments>
  ResultStorage(InvokeTag /*tag*/, Function&& function, Arguments&&... arguments)
      : has_value_(true) {
    ::new (static_cast<void*>(address_of(value_)))
        T(detail::invoke(std::forward<Function>(function), std::forward<Arguments>(arguments)...));
  }

  explicit ResultStorage(AnyError error) noexcept : error_(std::move(error)) {}

  // A copy of `other`, a storage of this or another value type, or what it
  // held when it is an rvalue. The mark is read before the error is taken,
  // which marks `other`.
  template <class Other>
  ResultStorage(FromOther /*tag*/, Other&& other) : has_value_(other.has_value_) {
    this->carry_mark(other);
    if (has_value_) {
      make_at(value_, std::forward<Other>(other).value_);
    } else {
      make_at(error_, error_of(std::forward<Other>(other)));
    }
  }

  ~ResultStorage() {
    this->check_dropped_at_end(!has_value_);
    destroy_held();
  }

  [[nodiscard]] bool holds_value() const noexcept {
    this->mark_checked();
    return has_value_;
  }

  [[nodiscard]] T& value_here() & noexcept { return value_; }
  [[nodiscard]] const T& value_here() const& noexcept { return value_; }
  [[nodiscard]] T&& value_here() && noexcept { return std::move(value_); }
  [[nodiscard]] const T&& value_here() const&& noexcept { return std::move(value_); }

  // Assigns what `other`, a storage of the same type, holds: its value or its
  // error, copied, or taken when it is an rvalue. `Result` has ruled out
  // self-assignment.
  template <class Other>
  void assign(Other&& other) {
    this->check_dropped(!has_value_);
    this->carry_mark(other);
    if (has_value_ && other.has_value_) {
      value_ = std::forward<Other>(other).value_;
    } else if (has_value_) {
      destroy(value_);
      make_at(error_, error_of(std::forward<Other>(other)));
      has_value_ = false;
    } else if (other.has_value_) {
      make_value_over_error(std::forward<Other>(other).value_);
    } else {
      error_ = error_of(std::forward<Other>(other));
    }
  }

  // Assigns a value made from `source`: over a value by `T`'s assignment,
  // over an error by making it in the error's place.
  template <class Source>
  void assign_value(Source&& source) {
    if (has_value_) {
      value_ = std::forward<Source>(source);  // NOLINT(*-array-to-pointer-decay,*-no-array-decay)
      return;
    }
    this->check_dropped(!has_value_);
    make_value_over_error(std::forward<Source>(source));
  }

  template <class... Arguments>
  T& emplace_value(Arguments&&... arguments) noexcept {
    this->check_dropped(!has_value_);
    destroy_held();
    make_at(value_, std::forward<Arguments>(arguments)...);
    has_value_ = true;
    return value_;
  }

  // Exchanges what the two hold.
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
    this->swap_marks(other);
  }

 private:
  template <class>
  friend class ResultStorage;
  friend Access;

  // Puts the held error back, unless the value that was to replace it was
  // made: a throw while it is made leaves the error as it was.
  class ErrorKeeper {
   public:
    explicit ErrorKeeper(ResultStorage& storage) noexcept
        : storage_(storage), kept_(std::move(storage.error_)) {
      destroy(storage.error_);
    }
    ErrorKeeper(const ErrorKeeper&) = delete;
    ErrorKeeper(ErrorKeeper&&) = delete;
    ErrorKeeper& operator=(const ErrorKeeper&) = delete;
    ErrorKeeper& operator=(ErrorKeeper&&) = delete;
    ~ErrorKeeper() {
      if (!storage_.has_value_) {
        make_at(storage_.error_, std::move(kept_));
      }
    }
    [[nodiscard]] AnyError& kept() noexcept { return kept_; }

   private:
    ResultStorage& storage_;
    AnyError kept_;
  };

  // Makes a value from `source` where the error is.
  template <class Source>
  void make_value_over_error(Source&& source) {
    const ErrorKeeper keeper(*this);
    make_at(value_, std::forward<Source>(source));
    has_value_ = true;
  }

  // Moves `other`'s value here and this error there: this holds an error,
  // `other` a value.
  void take_value_of(ResultStorage& other) {
    ErrorKeeper keeper(*this);
    make_at(value_, std::move(other.value_));
    has_value_ = true;
    destroy(other.value_);
    make_at(other.error_, std::move(keeper.kept()));
    other.has_value_ = false;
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

  void destroy_held() noexcept {
    if (has_value_) {
      destroy(value_);
    } else {
      destroy(error_);
    }
  }

  union {
    T value_;
    AnyError error_;
  };
  bool has_value_ = false;
};
// NOLINTEND(cppcoreguidelines-pro-type-union-access)

template <>
class ResultStorage<void> : public ErrorAccess<ResultStorage<void>> {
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

  ~ResultStorage() { check_dropped_at_end(static_cast<bool>(error_)); }

  [[nodiscard]] bool holds_value() const noexcept {
    mark_checked();
    return !error_;
  }

  // `Result` has ruled out self-assignment.
  template <class Other>
  void assign(Other&& other) noexcept {
    check_dropped(static_cast<bool>(error_));
    carry_mark(other);
    error_ = error_of(std::forward<Other>(other));
  }

  void emplace_value() noexcept {
    check_dropped(static_cast<bool>(error_));
    error_ = AnyError();
  }

  void swap_with(ResultStorage& other) noexcept {
    swap(error_, other.error_);
    swap_marks(other);
  }

 private:
  friend ErrorAccess<ResultStorage>;

  template <class Other>
  static AnyError error_of(Other&& other) noexcept {
    if constexpr (std::is_const_v<std::remove_reference_t<Other>> ||
                  std::is_lvalue_reference_v<Other>) {
      return other.error_;
    } else {
      return other.error_ ? other.take_error() : AnyError();
    }
  }

  AnyError error_;
};

// ---------------------------------------------------------------------------

// The stand-in is one static node for the whole program. It lives in no
// allocation of its own and holds no value, so its count only has to stay
// above zero, which its own reference, never given up, sees to.
class MovedFromNode final : public Node {
 public:
  static constexpr std::string_view message =
      "error_chain: this Result's error was moved to another Result";

  constexpr MovedFromNode() noexcept
      : Node(&identity_of<MovedFromNode>(), message, {}, SourceLocation(), Allocation{},
             {.message_is_whole = true}, nullptr) {}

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
