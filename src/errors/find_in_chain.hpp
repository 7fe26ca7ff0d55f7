// Searching a chain of errors by type.
//
// `find_in_chain` visits an error, then its cause, then that cause's cause,
// until an error without a cause, and stores the first one that fits the
// target. A target of an error type is fitted only by an error of exactly that
// type: neither a look-alike type nor a type derived from it will do, and
// messages are never compared. An `AnyError` target is fitted by any error, so
// it receives the error the search starts from.
#pragma once

#include <type_traits>

#include "errors/any_error.hpp"

namespace errors {

// Stores the first error along the chain of `error` that fits `target` into
// `target` and answers true; answers false and leaves `target` as it was when
// none fits. The search itself allocates nothing.
template <error Target>
bool find_in_chain(const AnyError& error, Target& target);

// ---------------------------------------------------------------------------

template <error Target>
bool find_in_chain(const AnyError& error, Target& target) {
  if constexpr (std::is_same_v<Target, AnyError>) {
    if (!error) {
      return false;
    }
    target = error;
    return true;
  } else {
    constexpr detail::TypeId wanted = detail::type_id<Target>();
    for (const detail::Node* node = detail::NodeAccess::node(error); node != nullptr;
         node = node->cause()) {
      if (node->type() == wanted) {
        target = static_cast<const detail::ValueNode<Target>*>(node)->value();
        return true;
      }
    }
    return false;
  }
}

}  // namespace errors
