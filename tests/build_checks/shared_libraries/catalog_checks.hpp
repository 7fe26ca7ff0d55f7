// SPDX-License-Identifier: BSL-1.0
// What every pair of the catalog's libraries must show, of errors and of
// attached values alike: two distinct types are never taken for each other;
// a type with a declared name is recognised in every library; any other type
// is recognised inside its library, and across libraries only where their
// identities are merged.
#pragma once

#include <gtest/gtest.h>

#include "catalog.hpp"
#include "error_chain/any_error.hpp"

namespace catalog {

inline bool has_declared_name(int kind) {
  return kind == catalog::declared || kind == catalog::named_by_trait ||
         kind == catalog::small_named || kind == catalog::large_named;
}

// A type that both libraries declare alike: neither spelled alike by chance,
// nor local to one library.
inline bool is_shared_type(int kind) {
  return has_declared_name(kind) || kind == catalog::plain || kind == catalog::box_of_int ||
         kind == catalog::box_of_unsigned;
}

// Which of a library's functions make and search: those of errors, or those
// of attached values.
struct Way {
  void (*Catalog::*make)(int kind, error_chain::AnyError* out);
  Found (*Catalog::*find)(int kind, const error_chain::AnyError* error);
};
inline constexpr Way errors{&Catalog::make, &Catalog::find};
inline constexpr Way attachments{&Catalog::make_attached, &Catalog::find_attached};

// Searches `error`, made as kind `made`, for every kind in `finder`: only
// `made` itself is found, and only where `expected` says so.
inline void check_searches(const Catalog& finder, Way way, const error_chain::AnyError& error,
                           int made, bool expected) {
  for (int searched = 0; searched < catalog::kind_count; ++searched) {
    const Found found = (finder.*way.find)(searched, &error);
    EXPECT_NE(found, catalog::wrong_value) << "made " << made << ", searched " << searched;
    EXPECT_EQ(found == catalog::right_value, expected && made == searched)
        << "made " << made << ", searched " << searched;
  }
}

// Makes every kind in `maker` and searches for every kind in `finder`: a kind
// is found only by itself, and across libraries only where `across` says so.
template <class Across>
void check_pairs(const Catalog& maker, const Catalog& finder, bool same_library, Across across) {
  for (const Way way : {errors, attachments}) {
    for (int made = 0; made < catalog::kind_count; ++made) {
      error_chain::AnyError error;
      (maker.*way.make)(made, &error);
      ASSERT_TRUE(error) << made;
      check_searches(finder, way, error, made, same_library || across(made));
    }
  }
}

inline void check_catalogs(const Catalog& first, const Catalog& second, bool identities_merged) {
  auto across = [identities_merged](int kind) {
    return has_declared_name(kind) || (identities_merged && is_shared_type(kind));
  };
  check_pairs(first, first, true, across);
  check_pairs(second, second, true, across);
  check_pairs(first, second, false, across);
  check_pairs(second, first, false, across);
}

}  // namespace catalog
