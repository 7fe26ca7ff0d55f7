// SPDX-License-Identifier: BSL-1.0
// Errors that report a missing field by name.
//
// `CustomError` and `CustomError2` have the same shape and behave the same;
// they are still two distinct types, which nothing converts into each other,
// so that a search by type can tell them apart although their messages look
// alike. Both are plain values: copying one copies its field name.
#pragma once

#include <string>

#include "error_chain/error.hpp"
#include "error_chain/format.hpp"

namespace field_errors {

// A missing field, named by `fieldName`; `Kind` only makes each use a type of
// its own.
template <class Kind>
struct FieldError {
  // The name of the missing field, any bytes at all.
  std::string fieldName;

  // "missing field: " followed by the field name exactly as stored.
  [[nodiscard]] std::string Error() const {
    return error_chain::format("missing field: %s", fieldName);
  }

  // Whether `target`'s message is the same text as this record's, whatever
  // `target`'s type and whatever cause it may hold.
  template <error_chain::error Target>
  [[nodiscard]] bool Is(const Target& target) const {
    const std::string own = Error();
    const std::string other = target.Error();
    return own == other;
  }

  friend bool operator==(const FieldError&, const FieldError&) = default;
};

// A missing field.
using CustomError = FieldError<struct CustomErrorKind>;

// A missing field, as a type of its own that a search never takes for
// `CustomError`.
using CustomError2 = FieldError<struct CustomError2Kind>;

}  // namespace field_errors
