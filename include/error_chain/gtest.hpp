// SPDX-License-Identifier: BSL-1.0
// GoogleTest matchers for errors and results, for tests of code that uses
// the layer.
//
//     EXPECT_THAT(parse("x"), error_chain::HasValue(42));
//     EXPECT_THAT(load("a.toml"),
//                 error_chain::HasErrorOfType<ParseError>(Field(&ParseError::line, 3)));
//     EXPECT_THAT(error, error_chain::HasMessage(HasSubstr("missing field")));
//
// Each matcher that reads an error takes an `AnyError` or a `Result`. This
// header also teaches GoogleTest to print errors and results: a failure shows
// the chain as `render` does, one error a line. Include it in every test file
// that prints them, so that all agree on how.
#pragma once

#include <gmock/gmock.h>

#include <functional>
#include <new>
#include <ostream>
#include <string>
#include <type_traits>
#include <utility>

#include "error_chain/any_error.hpp"
#include "error_chain/detail/config.hpp"
#include "error_chain/detail/presentation.hpp"
#include "error_chain/find_in_chain.hpp"
#include "error_chain/render.hpp"
#include "error_chain/result.hpp"

namespace error_chain {

namespace detail {
using Anything = std::remove_const_t<decltype(testing::_)>;
template <class Inner>
class HasValueMatcher;
class ChainMatcher;
}  // namespace detail

// A `Result` that holds a value.
[[nodiscard]] detail::HasValueMatcher<detail::Anything> HasValue();

// A `Result` that holds a value that `inner` matches (a matcher, or a value
// to compare with).
template <class Inner>
[[nodiscard]] detail::HasValueMatcher<Inner> HasValue(Inner inner);

// A `Result` that holds an error, or an `AnyError` that holds one.
[[nodiscard]] testing::PolymorphicMatcher<detail::ChainMatcher> HasError();

// The same, where `inner` matches that error, as a `const AnyError&`.
[[nodiscard]] testing::PolymorphicMatcher<detail::ChainMatcher> HasError(
    const testing::Matcher<const AnyError&>& inner);

// An error whose chain holds an error of exactly type `Type` that `inner`
// matches: any of them, in search order, not only the first.
template <class Type>
[[nodiscard]] testing::PolymorphicMatcher<detail::ChainMatcher> HasErrorOfType(
    testing::Matcher<const Type&> inner = testing::_);

// An error whose chain holds an error that is the same as `target`, as
// `is_in_chain` decides.
template <class Target>
[[nodiscard]] testing::PolymorphicMatcher<detail::ChainMatcher> HasSameErrorAs(Target target);

// An error whose chain's message `inner` matches (a string matcher, or a
// string to compare with).
[[nodiscard]] testing::PolymorphicMatcher<detail::ChainMatcher> HasMessage(
    const testing::Matcher<const std::string&>& inner);

// How GoogleTest prints an error: its render, or that it holds none, or,
// for an error too large to render, that it is.
void PrintTo(const AnyError& error, std::ostream* out);

// How GoogleTest prints a result: its value, or its error's render.
template <class T>
void PrintTo(const Result<T>& result, std::ostream* out);

// ---------------------------------------------------------------------------

namespace detail {

// A failure's report should say what it can of an error whose render cannot
// be had, rather than end the test with the printer's exception.
inline std::string chain_text(const AnyError& error) {
  if (!error) {
    return "no error";
  }
  if (message_is_too_long(NodeAccess::node(error))) {
    return "an error chain whose message alone is longer than a string can hold";
  }
#if ERROR_CHAIN_DETAIL_EXCEPTIONS
  try {
    return "the error chain:\n" + render(error);
  } catch (const std::bad_alloc&) {
    return "an error chain whose render is larger than the memory left";
  }
#else
  return "the error chain:\n" + render(error);
#endif
}

// The error that a chain or a result holds; null for a result that holds a
// value.
inline const AnyError* error_in(const AnyError& error) noexcept { return &error; }
template <class T>
const AnyError* error_in(const Result<T>& result) noexcept {
  return result.has_value() ? nullptr : &result.error();
}

// A matcher that reads the error of a chain or a result: `check` decides, and
// explains, about a held error; a result with a value, or an empty chain,
// never matches.
class ChainMatcher {
 public:
  using Check = std::function<bool(const AnyError&, testing::MatchResultListener&)>;
  using Describe = std::function<void(std::ostream&, bool negated)>;

  ChainMatcher(Check check, Describe describe)
      : check_(std::move(check)), describe_(std::move(describe)) {}

  template <class Subject>
  bool MatchAndExplain(const Subject& subject, testing::MatchResultListener* listener) const {
    const AnyError* error = error_in(subject);
    if (error == nullptr) {
      *listener << "which holds a value";
      return false;
    }
    if (!*error) {
      *listener << "which holds no error";
      return false;
    }
    return check_(*error, *listener);
  }

  void DescribeTo(std::ostream* out) const { describe_(*out, false); }
  void DescribeNegationTo(std::ostream* out) const { describe_(*out, true); }

 private:
  Check check_;
  Describe describe_;
};

// Asks `inner` about `value`, and passes on what it explains.
template <class Value>
bool inner_matches(const testing::Matcher<const Value&>& inner, const Value& value,
                   testing::MatchResultListener& listener) {
  testing::StringMatchResultListener inner_listener;
  const bool matched = inner.MatchAndExplain(value, &inner_listener);
  if (!inner_listener.str().empty()) {
    listener << ", " << inner_listener.str();
  }
  return matched;
}

// The matcher for a result's value: none for `Result<void>`.
template <class T>
struct InnerMatcher {
  using type = testing::Matcher<const T&>;
};
template <>
struct InnerMatcher<void> {
  struct type {};
};

template <class Inner>
class HasValueMatcher {
 public:
  explicit HasValueMatcher(Inner inner) : inner_(std::move(inner)) {}

  template <class T>
  // NOLINTNEXTLINE(google-explicit-constructor,hicpp-explicit-conversions)
  operator testing::Matcher<const Result<T>&>() const {
    static_assert(!std::is_void_v<T> || std::is_same_v<Inner, Anything>,
                  "a Result<void> holds no value to match: write HasValue()");
    return testing::MakeMatcher(new Typed<T>(inner_));  // NOLINT(cppcoreguidelines-owning-memory)
  }

 private:
  template <class T>
  class Typed : public testing::MatcherInterface<const Result<T>&> {
   public:
    explicit Typed(const Inner& inner) {
      if constexpr (!std::is_void_v<T>) {
        inner_ = testing::SafeMatcherCast<const T&>(inner);
      }
    }

    bool MatchAndExplain(const Result<T>& result,
                         testing::MatchResultListener* listener) const override {
      if (!result.has_value()) {
        *listener << "which holds an error";
        return false;
      }
      if constexpr (std::is_void_v<T>) {
        return true;
      } else {
        *listener << "which holds the value " << testing::PrintToString(*result);
        return inner_matches(inner_, *result, *listener);
      }
    }

    void DescribeTo(std::ostream* out) const override {
      *out << "holds a value";
      if constexpr (!std::is_void_v<T>) {
        *out << " that ";
        inner_.DescribeTo(out);
      }
    }

    void DescribeNegationTo(std::ostream* out) const override {
      *out << "holds an error";
      if constexpr (!std::is_void_v<T>) {
        *out << ", or a value that ";
        inner_.DescribeNegationTo(out);
      }
    }

   private:
    typename InnerMatcher<T>::type inner_;
  };

  Inner inner_;
};

}  // namespace detail

inline detail::HasValueMatcher<detail::Anything> HasValue() {
  return detail::HasValueMatcher<detail::Anything>(testing::_);
}

template <class Inner>
detail::HasValueMatcher<Inner> HasValue(Inner inner) {
  return detail::HasValueMatcher<Inner>(std::move(inner));
}

inline testing::PolymorphicMatcher<detail::ChainMatcher> HasError() { return HasError(testing::_); }

inline testing::PolymorphicMatcher<detail::ChainMatcher> HasError(
    const testing::Matcher<const AnyError&>& inner) {
  return testing::MakePolymorphicMatcher(detail::ChainMatcher(
      [inner](const AnyError& error, testing::MatchResultListener& listener) {
        listener << "which holds an error";
        return detail::inner_matches(inner, error, listener);
      },
      [inner](std::ostream& out, bool negated) {
        out << (negated ? "holds no error, or an error that " : "holds an error that ");
        negated ? inner.DescribeNegationTo(&out) : inner.DescribeTo(&out);
      }));
}

template <class Type>
testing::PolymorphicMatcher<detail::ChainMatcher> HasErrorOfType(
    testing::Matcher<const Type&> inner) {
  const std::string name = testing::internal::GetTypeName<Type>();
  return testing::MakePolymorphicMatcher(detail::ChainMatcher(
      [inner, name](const AnyError& error, testing::MatchResultListener& listener) {
        // Any error of the type may be the one: a join holds several.
        const Type* found = first_in_chain_if<Type>(
            error, [&inner](const Type& candidate) { return inner.Matches(candidate); });
        if (found == nullptr) {
          found = first_in_chain<Type>(error);
          if (found == nullptr) {
            listener << "whose chain holds no " << name;
            return false;
          }
          listener << "whose chain holds no " << name << " that matches; the first says \"";
        } else {
          listener << "whose chain holds " << name << " saying \"";
        }
        listener << found->Error() << '"';
        return detail::inner_matches(inner, *found, listener);
      },
      [inner, name](std::ostream& out, bool negated) {
        out << (negated ? "has no " : "has an ") << "error of type " << name << " that ";
        inner.DescribeTo(&out);
        out << " in its chain";
      }));
}

template <class Target>
testing::PolymorphicMatcher<detail::ChainMatcher> HasSameErrorAs(Target target) {
  const std::string message = AnyError(target).Error();
  return testing::MakePolymorphicMatcher(detail::ChainMatcher(
      [target](const AnyError& error, testing::MatchResultListener& listener) {
        const bool found = is_in_chain(error, target);
        listener << (found ? "whose chain holds" : "whose chain does not hold")
                 << " the same error";
        return found;
      },
      [message](std::ostream& out, bool negated) {
        out << (negated ? "has no error the same as \"" : "has an error the same as \"") << message
            << "\" in its chain";
      }));
}

inline testing::PolymorphicMatcher<detail::ChainMatcher> HasMessage(
    const testing::Matcher<const std::string&>& inner) {
  return testing::MakePolymorphicMatcher(detail::ChainMatcher(
      [inner](const AnyError& error, testing::MatchResultListener& listener) {
        const std::string message = error.Error();
        listener << "whose message is " << testing::PrintToString(message);
        return detail::inner_matches(inner, message, listener);
      },
      [inner](std::ostream& out, bool negated) {
        out << "has a message that ";
        negated ? inner.DescribeNegationTo(&out) : inner.DescribeTo(&out);
      }));
}

inline void PrintTo(const AnyError& error, std::ostream* out) { *out << detail::chain_text(error); }

template <class T>
void PrintTo(const Result<T>& result, std::ostream* out) {
  if (!result.has_value()) {
    *out << detail::chain_text(result.error());
  } else if constexpr (std::is_void_v<T>) {
    *out << detail::success_text;
  } else {
    *out << "the value " << testing::PrintToString(*result);
  }
}

}  // namespace error_chain
