// SPDX-License-Identifier: BSL-1.0
// Searching a chain of errors.
//
// Each search visits an error, then its causes: depth first, in pre-order,
// causes in their order (detail/tree_walk.hpp). Along a chain of single
// causes that is the error, then its cause, then that cause's cause, until an
// error without one; below an error with causes A and B, it is the error,
// then A and everything below A, then B and everything below B. An error that
// is a cause of several errors, or several times a cause of one, is visited
// once, where the search first meets it, as nothing below it can answer
// otherwise the next time: a search visits each distinct error once, and
// takes time in proportion to the errors there are, however many places
// they hold (an error joined with itself 64 times holds it 2^64 times).
//
// `first_in_chain` and `find_in_chain` look at types only: an error of a
// type is found only by that exact type, neither by a look-alike type nor by
// a type it derives from, and messages are never compared. `is_in_chain`
// instead asks each error whether it is the same as a given one. Types are
// recognised across shared libraries and plugins by the rule in
// detail/type_identity.hpp.
#pragma once

#include <concepts>
#include <type_traits>
#include <utility>

#include "error_chain/any_error.hpp"
#include "error_chain/detail/address_of.hpp"
#include "error_chain/detail/node.hpp"
#include "error_chain/detail/tree_walk.hpp"
#include "error_chain/detail/type_identity.hpp"
#include "error_chain/error.hpp"

namespace error_chain {

// The first error of type `Type` along the chain of `error`, or null when
// there is none. It stays valid for as long as any handle holds the chain.
// `first_in_chain<const T>` is `first_in_chain<T>`. Throws `std::bad_alloc`
// when memory runs out for the places a walk of a deep tree keeps.
template <class Type>
requires detail::error_other_than_any<std::remove_cv_t<Type>>
[[nodiscard]] const Type* first_in_chain(const AnyError& error);

// A temporary chain, or a temporary error value, is gone when the statement
// ends, and the pointer into it with it: keep the chain in a variable.
template <class Type>
requires detail::error_other_than_any<std::remove_cv_t<Type>>
const Type* first_in_chain(const AnyError&& keep_the_chain_in_a_variable) = delete;

// The first error of type `Type` along the chain of `error` for which
// `wanted(const Type&)` answers true, or null when there is none; `wanted` is
// asked only about errors of that type, each once, in search order, until it
// answers true. Valid, and throws, as `first_in_chain` is and does, and throws what
// `wanted` throws.
template <class Type, class Wanted>
requires detail::error_other_than_any<std::remove_cv_t<Type>> && std::predicate < const Wanted&,
    const std::remove_cv_t<Type>
& > [[nodiscard]] const Type* first_in_chain_if(const AnyError& error, const Wanted& wanted);

template <class Type, class Wanted>
requires detail::error_other_than_any<std::remove_cv_t<Type>> && std::predicate < const Wanted&,
    const std::remove_cv_t<Type>
& > const Type* first_in_chain_if(const AnyError&& keep_the_chain_in_a_variable,
                                  const Wanted& wanted) = delete;

// Stores a copy of the first error along the chain of `error` that fits
// `target` and answers true; answers false and leaves `target` as it was when
// none fits. A target of an error type is fitted by an error of exactly that
// type; an `AnyError` target by any error, so it receives `error` itself.
// Safe when `target` itself holds the chain: the chain is held for as long as
// `target`'s copy assignment reads from it. Throws `std::bad_alloc` as
// `first_in_chain` does, and what that copy assignment throws.
template <error Target>
requires std::copyable<Target>
bool find_in_chain(const AnyError& error, Target& target);

// Whether some error along the chain of `error` is the same as `target`: the
// very object that `target` holds, when it is an `AnyError`, or one whose own
// `Is(target)` answers true. Throws `std::bad_alloc` as `first_in_chain`
// does, and what an `Is` throws.
template <error Target>
requires std::copyable<Target>
[[nodiscard]] bool is_in_chain(const AnyError& error, const Target& target);

// Calls `visitor(const Type&)` for each distinct error of type `Type` along
// the chain of `error`, once, in search order; for `Type` = `AnyError`, with a handle to each
// error, wraps and joins included, and what rides on it (attach.hpp). Made for joins, whose every
// failure a report lists. Throws `std::bad_alloc` as `first_in_chain` does, and what `visitor`
// throws, which ends the walk.
template <class Type, class Visitor>
requires(std::same_as<std::remove_cv_t<Type>, AnyError> ||
         detail::error_other_than_any<std::remove_cv_t<Type>>) &&
    std::invocable<Visitor&, const std::remove_cv_t<Type>&> void for_each_in_chain(
        const AnyError& error, Visitor&& visitor);

// ---------------------------------------------------------------------------

template <class Type>
requires detail::error_other_than_any<std::remove_cv_t<Type>>
const Type* first_in_chain(const AnyError& error) {
  using Wanted = std::remove_cv_t<Type>;
  const detail::Node* found =
      detail::find_in_tree(detail::NodeAccess::node(error),
                           [](const detail::Node& node) { return node.has_type<Wanted>(); });
  return found == nullptr ? nullptr : detail::address_of(detail::value_in<Wanted>(*found));
}

template <class Type, class Wanted>
requires detail::error_other_than_any<std::remove_cv_t<Type>> && std::predicate < const Wanted&,
    const std::remove_cv_t<Type>
& > const Type* first_in_chain_if(const AnyError& error, const Wanted& wanted) {
  using Held = std::remove_cv_t<Type>;
  const detail::Node* found =
      detail::find_in_tree(detail::NodeAccess::node(error), [&wanted](const detail::Node& node) {
        return node.has_type<Held>() && static_cast<bool>(wanted(detail::value_in<Held>(node)));
      });
  return found == nullptr ? nullptr : detail::address_of(detail::value_in<Held>(*found));
}

template <error Target>
requires std::copyable<Target>
bool find_in_chain(const AnyError& error, Target& target) {
  if constexpr (std::is_same_v<Target, AnyError>) {
    if (!error) {
      return false;
    }
    target = error;
    return true;
  } else {
    const auto* found = first_in_chain<Target>(error);
    if (found == nullptr) {
      return false;
    }
    // `target` may hold the only handle to the chain, and its assignment may
    // drop that handle before it has read all of `found`.
    const AnyError keep = error;  // NOLINT(performance-unnecessary-copy-initialization)
    target = *found;
    return true;
  }
}

template <error Target>
requires std::copyable<Target>
bool is_in_chain(const AnyError& error, const Target& target) {
  if constexpr (std::is_same_v<Target, AnyError>) {
    const detail::Node* wanted = detail::seen_through(detail::NodeAccess::node(target));
    return detail::find_in_tree(detail::NodeAccess::node(error),
                                [wanted, &target](const detail::Node& node) {
                                  return &node == wanted || node.says_same_as(target);
                                }) != nullptr;
  } else {
    // A plain value is nowhere in the chain as an object, so only the errors'
    // own tests can answer; they are asked about it as an `AnyError`.
    return is_in_chain(error, AnyError(target));
  }
}

template <class Type, class Visitor>
requires(std::same_as<std::remove_cv_t<Type>, AnyError> ||
         detail::error_other_than_any<std::remove_cv_t<Type>>) &&
    std::invocable<Visitor&, const std::remove_cv_t<Type>&> void for_each_in_chain(
        const AnyError& error, Visitor&& visitor) {
  using Held = std::remove_cv_t<Type>;
  // The visitor may drop the caller's handle, which must not end the tree
  // under the walk.
  const AnyError held = error;  // NOLINT(performance-unnecessary-copy-initialization)
  // The topmost of the nodes met just before an error that only pass it up
  // (its attachments, a holder's trace): the handle to the error is one to
  // that node, so that the visitor sees what rides on the error too. A run
  // whose error the walk does not visit again, as it met it before, leads
  // to no later error.
  const detail::Node* above = nullptr;
  // A test that visits and never answers true walks every error.
  static_cast<void>(
      detail::find_in_tree(detail::NodeAccess::node(held), [&](const detail::Node& node) {
        if constexpr (std::is_same_v<Held, AnyError>) {
          if (node.only_passes_up()) {
            if (above == nullptr || detail::seen_through(above) != detail::seen_through(&node)) {
              above = &node;
            }
            return false;
          }
          const detail::Node* const top =
              above != nullptr && detail::seen_through(above) == &node ? above : &node;
          above = nullptr;
          top->retain();
          const AnyError handle = detail::NodeAccess::adopt(top);
          visitor(handle);
        } else if (node.has_type<Held>()) {
          visitor(detail::value_in<Held>(node));
        }
        return false;
      }));
}

}  // namespace error_chain
