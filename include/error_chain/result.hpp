// Functions that return a value or an error chain.
//
// `Result<T>` holds either a `T` or a non-empty error chain, as
// `std::expected<T, AnyError>` would, and `Result<void>` success or an error.
// An error enters from any error value (recording where, as `AnyError` does)
// or from an `AnyError`; `wrap_error` adds context on the way up, and
// `ERROR_CHAIN_TRY` and `ERROR_CHAIN_TRY_ASSIGN` pass an error up to the
// caller in one line. Nothing here needs exceptions: only `value()` on an
// error throws, and only where exceptions are enabled.
//
// Checked builds (`ERROR_CHAIN_CHECKED` defined) abort, printing the error's
// `render`, when a `Result` that holds an error is destroyed or assigned over
// before anyone asked whether it holds one. The check adds a flag to every
// `Result`, so all of a program's translation units must agree on the macro.
#pragma once

#include <concepts>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#if __has_include(<expected>)
#include <expected>
#endif

#include "error_chain/any_error.hpp"
#include "error_chain/error.hpp"
#include "error_chain/error_exception.hpp"
#include "error_chain/format.hpp"
#include "error_chain/render.hpp"
#include "error_chain/source_location.hpp"
#include "error_chain/wrap.hpp"

namespace error_chain {

template <class T>
class Result;

#if __cpp_exceptions
// What `Result::value()` throws on an error: an `ErrorException` carrying the
// chain, so that `what()` is its message and `error()` the chain itself.
class bad_result_access : public ErrorException {
 public:
  using ErrorException::ErrorException;
};
#endif

namespace detail {

// An error on its way up to the caller, which any `Result` takes as it is.
struct Propagated {
  AnyError error;
};

template <class Type>
concept error_like = std::same_as<std::remove_cvref_t<Type>, AnyError> ||
    error_chain::error<std::remove_cvref_t<Type>>;

template <class Type>
concept result_type = requires {
  typename std::remove_cvref_t<Type>::value_type;
}
&&std::same_as<std::remove_cvref_t<Type>, Result<typename std::remove_cvref_t<Type>::value_type>>;

// Whether a `Result<T>` is made from a `Source` as a value.
template <class T, class Source>
concept value_source =
    !std::is_void_v<T> && std::constructible_from<T, Source> && !result_type<Source> &&
    !std::same_as<std::remove_cvref_t<Source>, std::in_place_t> &&
    !std::same_as<std::remove_cvref_t<Source>, Propagated>;

// Prints `what` and the chain of `error` to standard error, and aborts.
[[noreturn, gnu::cold]] inline void abort_with(const char* what, const AnyError& error) noexcept {
  std::string text = what;
  text += '\n';
  append_render(error, text);
  static_cast<void>(std::fwrite(text.data(), 1, text.size(), stderr));
  std::abort();
}

// Room for a `T` that `Result` makes and destroys itself, as it alone knows
// whether one is there. Only these members touch the union's member.
// NOLINTBEGIN(cppcoreguidelines-pro-type-union-access)
template <class T>
class ValueStorage {
 public:
  // Leaves the value unmade, and does not destroy it: `Result` does both.
  // NOLINTNEXTLINE(modernize-use-equals-default,hicpp-use-equals-default)
  ValueStorage() noexcept {}
  ValueStorage(const ValueStorage&) = delete;
  ValueStorage& operator=(const ValueStorage&) = delete;
  ValueStorage(ValueStorage&&) = delete;
  ValueStorage& operator=(ValueStorage&&) = delete;
  // NOLINTNEXTLINE(modernize-use-equals-default,hicpp-use-equals-default)
  ~ValueStorage() {}

  template <class... Arguments>
  void make(Arguments&&... arguments) {
    std::construct_at(&value_, std::forward<Arguments>(arguments)...);
  }
  void destroy() noexcept { std::destroy_at(&value_); }
  [[nodiscard]] T& get() & noexcept { return value_; }
  [[nodiscard]] const T& get() const& noexcept { return value_; }
  [[nodiscard]] T&& get() && noexcept { return std::move(value_); }

 private:
  union {
    T value_;
  };
};
// NOLINTEND(cppcoreguidelines-pro-type-union-access)

template <>
class ValueStorage<void> {};

}  // namespace detail

// A `T`, or the error chain that kept one from being made.
template <class T>
class [[nodiscard]] Result {
  static_assert(!std::is_same_v<std::remove_cv_t<T>, AnyError>,
                "a Result<AnyError> could not tell a value from an error");
  static_assert(!std::is_reference_v<T> && !std::is_array_v<T>,
                "a Result holds an object type or void");

 public:
  // The type of the value it may hold.
  using value_type = T;
  // The type of the error it may hold.
  using error_type = AnyError;

  // A value-initialized `T`, or success for `Result<void>`, as
  // `std::expected` default-constructs.
  Result() requires(std::is_void_v<T> || std::is_default_constructible_v<T>) {
    if constexpr (!std::is_void_v<T>) {
      storage_.make();
      has_value_ = true;
    }
  }

  // Holds `value`; implicit where `Source` converts to `T`.
  template <class Source = std::conditional_t<std::is_void_v<T>, int, T>>
  requires detail::value_source<T, Source> &&(!detail::error_like<Source>)
      // NOLINTNEXTLINE(bugprone-forwarding-reference-overload,google-explicit-constructor,hicpp-explicit-conversions)
      explicit(!std::is_convertible_v<Source, T>) Result(Source&& value)
      : has_value_(true) {
    storage_.make(std::forward<Source>(value));
  }

  // Holds a `T` made from `arguments`.
  template <class... Arguments>
  requires(!std::is_void_v<T> &&
           std::constructible_from<T, Arguments...>) explicit Result(std::in_place_t /*tag*/,
                                                                     Arguments&&... arguments)
      : has_value_(true) {
    storage_.make(std::forward<Arguments>(arguments)...);
  }

  // Holds the chain of `error`, which must hold one: an empty `AnyError` is a
  // programming error, and aborts with a message.
  // NOLINTNEXTLINE(google-explicit-constructor,hicpp-explicit-conversions)
  Result(AnyError error) noexcept : error_(std::move(error)) {
    if (!error_) {
      detail::abort_with("error_chain: a Result was made from an empty AnyError", error_);
    }
  }

  // Holds a new chain of `error`, made at `where`.
  template <class Error>
  requires error_chain::error<std::remove_cvref_t<Error>> &&
      (!std::same_as<std::remove_cvref_t<Error>, AnyError>)&&(!detail::value_source<T, Error>)
      // NOLINTNEXTLINE(google-explicit-constructor,hicpp-explicit-conversions,bugprone-forwarding-reference-overload)
      Result(Error&& error, SourceLocation where = SourceLocation::current())
      : error_(make_error(std::forward<Error>(error), where)) {}

  // A type that could be both a `T` and an error would make the result
  // depend on which constructor the compiler chose: say which one is meant.
  template <class Source>
  requires detail::value_source<T, Source> && error_chain::error<std::remove_cvref_t<Source>>
  // NOLINTNEXTLINE(google-explicit-constructor,hicpp-explicit-conversions,bugprone-forwarding-reference-overload)
  Result(Source&& /*source*/) {
    static_assert(detail::never<Source>,
                  "ambiguous: this type is both a value and an error of this Result; write "
                  "Result<T>(std::in_place, value) or Result<T>(AnyError(error))");
  }

  // An error passed up by `ERROR_CHAIN_TRY` and `ERROR_CHAIN_TRY_ASSIGN`.
  // NOLINTNEXTLINE(google-explicit-constructor,hicpp-explicit-conversions)
  Result(detail::Propagated&& propagated) noexcept : error_(std::move(propagated.error)) {}

  // A copy: of the value, or sharing the error.
  Result(const Result& other) requires(std::is_void_v<T> || std::is_copy_constructible_v<T>)
      : error_(other.error_) {
    if constexpr (!std::is_void_v<T>) {
      if (other.has_value_) {
        storage_.make(other.storage_.get());
        has_value_ = true;
      }
    }
  }

  // Leaves `other` valid but unspecified: a moved error is taken, not shared.
  Result(Result&& other) noexcept(
      std::is_void_v<T> ||
      std::is_nothrow_move_constructible_v<T>) requires(std::is_void_v<T> ||
                                                        std::is_move_constructible_v<T>)
      : error_(std::move(other.error_)), has_value_(other.has_value_) {
    if constexpr (!std::is_void_v<T>) {
      if (has_value_) {
        storage_.make(std::move(other.storage_).get());
      }
    }
  }

  // Holds a copy of what `other` holds: its value, or its error, shared.
  Result& operator=(const Result& other) requires(std::is_void_v<T> ||
                                                  std::is_copy_constructible_v<T>) {
    if (this != &other) {
      assign(other);
    }
    return *this;
  }

  // Holds what `other` held, which is left valid but unspecified.
  Result& operator=(Result&& other) noexcept(
      std::is_void_v<T> ||
      std::is_nothrow_move_constructible_v<T>) requires(std::is_void_v<T> ||
                                                        std::is_move_constructible_v<T>) {
    if (this != &other) {
      assign(std::move(other));
    }
    return *this;
  }

  ~Result() {
    check_dropped();
    destroy_value();
  }

  // Whether a value (or, for `Result<void>`, success) is held.
  [[nodiscard]] bool has_value() const noexcept {
    mark_checked();
    if constexpr (std::is_void_v<T>) {
      return !error_;
    } else {
      return has_value_;
    }
  }
  // The same as `has_value()`.
  explicit operator bool() const noexcept { return has_value(); }

  // The held value. Called on an error it aborts, printing the chain.
  template <class Self = T>
  requires(!std::is_void_v<Self>) [[nodiscard]] Self& operator*() & noexcept {
    require_value();
    return storage_.get();
  }
  // The same, on a const `Result`.
  template <class Self = T>
  requires(!std::is_void_v<Self>) [[nodiscard]] const Self& operator*() const& noexcept {
    require_value();
    return storage_.get();
  }
  // The same, on an rvalue `Result`, whose contents it moves out.
  template <class Self = T>
  requires(!std::is_void_v<Self>) [[nodiscard]] Self&& operator*() && noexcept {
    require_value();
    return std::move(storage_).get();
  }
  // The same, on a non-const `Result`.
  template <class Self = T>
  requires(!std::is_void_v<Self>) [[nodiscard]] Self* operator->() noexcept {
    require_value();
    return &storage_.get();
  }
  // The same, on a const `Result`.
  template <class Self = T>
  requires(!std::is_void_v<Self>) [[nodiscard]] const Self* operator->() const noexcept {
    require_value();
    return &storage_.get();
  }

  // The held value. On an error it throws `bad_result_access` where
  // exceptions are enabled; elsewhere it aborts, printing the chain.
  template <class Self = T>
  requires(!std::is_void_v<Self>) [[nodiscard]] Self& value() & {
    throw_unless_value();
    return storage_.get();
  }
  // The same, on a const `Result`.
  template <class Self = T>
  requires(!std::is_void_v<Self>) [[nodiscard]] const Self& value() const& {
    throw_unless_value();
    return storage_.get();
  }
  // The same, on an rvalue `Result`, whose contents it moves out.
  template <class Self = T>
  requires(!std::is_void_v<Self>) [[nodiscard]] Self&& value() && {
    throw_unless_value();
    return std::move(storage_).get();
  }
  // For `Result<void>`: nothing on success, as the others on an error.
  void value() const requires std::is_void_v<T> { throw_unless_value(); }

  // The held error chain. Called on a value it aborts.
  [[nodiscard]] const AnyError& error() const& noexcept {
    mark_checked();
    if (!error_) {
      detail::abort_with("error_chain: Result::error() called on a value", error_);
    }
    return error_;
  }
  // The same, on an rvalue `Result`, whose contents it moves out.
  [[nodiscard]] AnyError error() && noexcept {
    static_cast<void>(std::as_const(*this).error());
    return std::move(error_);
  }

  // The held value, or `fallback` made into a `T` on an error.
  template <class Fallback, class Self = T>
  requires(!std::is_void_v<Self>) [[nodiscard]] Self value_or(Fallback&& fallback) const& {
    return has_value() ? storage_.get() : static_cast<T>(std::forward<Fallback>(fallback));
  }
  // The same, on an rvalue `Result`, whose contents it moves out.
  template <class Fallback, class Self = T>
  requires(!std::is_void_v<Self>) [[nodiscard]] Self value_or(Fallback&& fallback) && {
    return has_value() ? std::move(storage_).get()
                       : static_cast<T>(std::forward<Fallback>(fallback));
  }

  // On a value, `function(value)`, itself a `Result`; on an error, that error.
  template <class Function>
  auto and_then(Function&& function) & {
    return and_then_of(*this, std::forward<Function>(function));
  }
  // The same, on a const `Result`.
  template <class Function>
  auto and_then(Function&& function) const& {
    return and_then_of(*this, std::forward<Function>(function));
  }
  // The same, on an rvalue `Result`, whose contents it moves out.
  template <class Function>
  auto and_then(Function&& function) && {
    return and_then_of(std::move(*this), std::forward<Function>(function));
  }

  // On a value, a `Result` of `function(value)`; on an error, that error.
  template <class Function>
  auto transform(Function&& function) & {
    return transform_of(*this, std::forward<Function>(function));
  }
  // The same, on a const `Result`.
  template <class Function>
  auto transform(Function&& function) const& {
    return transform_of(*this, std::forward<Function>(function));
  }
  // The same, on an rvalue `Result`, whose contents it moves out.
  template <class Function>
  auto transform(Function&& function) && {
    return transform_of(std::move(*this), std::forward<Function>(function));
  }

  // On an error, `function(error)`, itself a `Result<T>`; on a value, the
  // value.
  template <class Function>
  Result or_else(Function&& function) const& {
    if (has_value()) {
      return *this;
    }
    return std::invoke(std::forward<Function>(function), error_);
  }
  // The same, on an rvalue `Result`, whose contents it moves out.
  template <class Function>
  Result or_else(Function&& function) && {
    if (has_value()) {
      return std::move(*this);
    }
    return std::invoke(std::forward<Function>(function), std::move(error_));
  }

  // On an error, the error that `function(error)` gives (an `AnyError` or
  // any error value); on a value, the value.
  template <class Function>
  Result transform_error(Function&& function) const& {
    if (has_value()) {
      return *this;
    }
    return Result{AnyError{std::invoke(std::forward<Function>(function), error_)}};
  }
  // The same, on an rvalue `Result`, whose contents it moves out.
  template <class Function>
  Result transform_error(Function&& function) && {
    if (has_value()) {
      return std::move(*this);
    }
    return Result{AnyError{std::invoke(std::forward<Function>(function), std::move(error_))}};
  }

  // On an error, that error wrapped with `format`, whose `%w` stands for it
  // and whose other directives take `operands`, as `wrap` does; on a value,
  // the value, with nothing formatted.
  // The format's parts go to the wrap one by one, so that the compiler need
  // not build the format object at all when a value passes through.
  template <class... Operands>
  Result wrap_error(ContextFormat<std::type_identity_t<Operands>...> format,
                    const Operands&... operands) && {
    if (has_value()) [[likely]] {
      return std::move(*this);
    }
    return detail::Propagated{wrap_context(std::move(error_), format.text(), format.plain(),
                                           format.cause_at(), format.location(), format.plan(),
                                           format.hexadecimal(), operands...)};
  }
  // The same, on a non-const `Result`.
  template <class... Operands>
  Result wrap_error(ContextFormat<std::type_identity_t<Operands>...> format,
                    const Operands&... operands) const& {
    if (has_value()) [[likely]] {
      return *this;
    }
    return detail::Propagated{wrap_context(error_, format.text(), format.plain(), format.cause_at(),
                                           format.location(), format.plan(), format.hexadecimal(),
                                           operands...)};
  }

#if __cpp_lib_expected >= 202202L
  // To and from `std::expected<T, AnyError>`.
  // NOLINTNEXTLINE(google-explicit-constructor,hicpp-explicit-conversions)
  Result(std::expected<T, AnyError> expected) {
    if (expected.has_value()) {
      if constexpr (!std::is_void_v<T>) {
        storage_.make(std::move(*expected));
        has_value_ = true;
      }
    } else {
      *this = Result{std::move(expected).error()};
    }
  }
  // NOLINTNEXTLINE(google-explicit-constructor,hicpp-explicit-conversions)
  operator std::expected<T, AnyError>() && {
    if (!has_value()) {
      return std::unexpected(std::move(error_));
    }
    if constexpr (std::is_void_v<T>) {
      return {};
    } else {
      return std::move(storage_).get();
    }
  }
#endif

  // For the propagation macros: the held error, taken.
  [[nodiscard]] detail::Propagated propagate() && noexcept { return {std::move(error_)}; }
  // For the propagation macros: the held error, shared.
  [[nodiscard]] detail::Propagated propagate() const& noexcept { return {error_}; }
  // For the propagation macros, once they have checked: the held value.
  template <class Self = T>
  requires(!std::is_void_v<Self>) [[nodiscard]] Self&& checked_value() && noexcept {
    return std::move(storage_).get();
  }
  // The same, on a const `Result`.
  template <class Self = T>
  requires(!std::is_void_v<Self>) [[nodiscard]] const Self& checked_value() const& noexcept {
    return storage_.get();
  }

 private:
  template <class U>
  friend class Result;

  // Out of line, so that making an error costs a successful call nothing,
  // and cold, as the caller's own check does not tell the compiler that an
  // error is the unlikely way. g++ builds a cold function, and one that only
  // cold functions call, for size; the error is made in one marked hot only
  // so that it is built for speed.
  template <class Error>
  [[gnu::noinline, gnu::cold]] static AnyError make_error(Error&& error, SourceLocation where) {
    return make_error_for_speed(std::forward<Error>(error), where);
  }
  template <class Error>
  [[gnu::noinline, gnu::hot]] static AnyError make_error_for_speed(Error&& error,
                                                                   SourceLocation where) {
    return AnyError(std::forward<Error>(error), where);
  }

  // Not cold, unlike `make_error`: the checks in `wrap_error` and in the
  // propagation macros already tell the compiler that an error is the
  // unlikely way. Flattened, so that a wrap is one function without calls
  // inside; what it calls is the layer's own code and the standard library's.
  template <class Cause, class... Operands>
  [[gnu::noinline, gnu::flatten]] static AnyError wrap_context(
      Cause&& cause, std::string_view format, bool plain, std::size_t cause_at,
      SourceLocation where, detail::FormatPlan plan, std::uint64_t hexadecimal,
      const Operands&... operands) {
    const detail::OperandTexts<Operands...> texts = detail::operand_texts(hexadecimal, operands...);
    return detail::wrap_shared<Cause>(
        std::forward<Cause>(cause),
        detail::WrapText(format, plain, cause_at, where, plan, texts, false));
  }

  template <class Self, class Function>
  static auto and_then_of(Self&& self, Function&& function) {
    if constexpr (std::is_void_v<T>) {
      using Next = std::remove_cvref_t<std::invoke_result_t<Function>>;
      static_assert(detail::result_type<Next>, "and_then's function must return a Result");
      if (self.has_value()) {
        return std::invoke(std::forward<Function>(function));
      }
      return Next(detail::Propagated{std::forward<Self>(self).error_});
    } else {
      using Next = std::remove_cvref_t<
          std::invoke_result_t<Function, decltype(std::forward<Self>(self).storage_.get())>>;
      static_assert(detail::result_type<Next>, "and_then's function must return a Result");
      if (self.has_value()) {
        return std::invoke(std::forward<Function>(function),
                           std::forward<Self>(self).storage_.get());
      }
      return Next(detail::Propagated{std::forward<Self>(self).error_});
    }
  }

  template <class Self, class Function>
  static auto transform_of(Self&& self, Function&& function) {
    if constexpr (std::is_void_v<T>) {
      using Next = std::remove_cv_t<std::invoke_result_t<Function>>;
      if (!self.has_value()) {
        return Result<Next>(detail::Propagated{std::forward<Self>(self).error_});
      }
      if constexpr (std::is_void_v<Next>) {
        std::invoke(std::forward<Function>(function));
        return Result<Next>();
      } else {
        return Result<Next>(std::in_place, std::invoke(std::forward<Function>(function)));
      }
    } else {
      using Next = std::remove_cv_t<
          std::invoke_result_t<Function, decltype(std::forward<Self>(self).storage_.get())>>;
      if (!self.has_value()) {
        return Result<Next>(detail::Propagated{std::forward<Self>(self).error_});
      }
      if constexpr (std::is_void_v<Next>) {
        std::invoke(std::forward<Function>(function), std::forward<Self>(self).storage_.get());
        return Result<Next>();
      } else {
        return Result<Next>(std::in_place, std::invoke(std::forward<Function>(function),
                                                       std::forward<Self>(self).storage_.get()));
      }
    }
  }

  template <class Other>
  void assign(Other&& other) {
    check_dropped();
    if constexpr (std::is_void_v<T>) {
      error_ = std::forward<Other>(other).error_;
    } else if (other.has_value_ && has_value_) {
      storage_.get() = std::forward<Other>(other).storage_.get();
    } else if (other.has_value_) {
      // The value is made before the error goes, so that a throw leaves the
      // error as it was.
      storage_.make(std::forward<Other>(other).storage_.get());
      has_value_ = true;
      error_ = AnyError();
    } else {
      destroy_value();
      error_ = std::forward<Other>(other).error_;
    }
#ifdef ERROR_CHAIN_CHECKED
    checked_ = false;
#endif
  }

  void destroy_value() noexcept {
    if constexpr (!std::is_void_v<T>) {
      if (has_value_) {
        storage_.destroy();
        has_value_ = false;
      }
    }
  }

  void require_value() const noexcept {
    if (!has_value()) {
      detail::abort_with("error_chain: the value of a Result that holds an error:", error_);
    }
  }

  void throw_unless_value() const {
    if (!has_value()) {
#if __cpp_exceptions
      throw bad_result_access{error_};
#else
      detail::abort_with("error_chain: Result::value() on an error:", error_);
#endif
    }
  }

  void mark_checked() const noexcept {
#ifdef ERROR_CHAIN_CHECKED
    checked_ = true;
#endif
  }

  void check_dropped() const noexcept {
#ifdef ERROR_CHAIN_CHECKED
    if (error_ && !checked_) {
      detail::abort_with("error_chain: a Result's error was dropped unchecked:", error_);
    }
#endif
  }

  AnyError error_;
  [[no_unique_address]] detail::ValueStorage<T> storage_;
  [[no_unique_address]] std::conditional_t<std::is_void_v<T>, std::false_type, bool> has_value_{};
#ifdef ERROR_CHAIN_CHECKED
  mutable bool checked_ = false;
#endif
};

}  // namespace error_chain

// Evaluates `expression`, a `Result`, once, and returns its error from the
// enclosing function (whose return type is any `Result`) when it holds one.
// NOLINTBEGIN(cppcoreguidelines-macro-usage): an early return needs a macro
#define ERROR_CHAIN_TRY(...)                                                             \
  if (auto&& error_chain_try_result = (__VA_ARGS__); error_chain_try_result.has_value()) \
      [[likely]] {                                                                       \
  } else                                                                                 \
    return std::forward<decltype(error_chain_try_result)>(error_chain_try_result).propagate()

// Evaluates `expression`, a `Result`, once: returns its error from the
// enclosing function when it holds one, and otherwise declares or assigns
// `target` (`const int key`, or an existing variable) with its value.
#define ERROR_CHAIN_TRY_ASSIGN(target, ...)                                                     \
  ERROR_CHAIN_DETAIL_TRY_ASSIGN(ERROR_CHAIN_DETAIL_NAME(error_chain_try_, __COUNTER__), target, \
                                __VA_ARGS__)

#define ERROR_CHAIN_DETAIL_NAME(prefix, counter) ERROR_CHAIN_DETAIL_JOIN(prefix, counter)
#define ERROR_CHAIN_DETAIL_JOIN(prefix, counter) prefix##counter
#define ERROR_CHAIN_DETAIL_TRY_ASSIGN(result, target, ...)     \
  auto&& result = (__VA_ARGS__);                               \
  if (!result.has_value()) [[unlikely]] {                      \
    return std::forward<decltype(result)>(result).propagate(); \
  }                                                            \
  target = std::forward<decltype(result)>(result).checked_value()
// NOLINTEND(cppcoreguidelines-macro-usage)
