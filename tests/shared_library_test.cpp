// Errors made in one shared library and searched in another, for every pair of
// the catalog's kinds: in libraries of hidden visibility linked in, in plugins
// loaded with RTLD_LOCAL, and in libraries of default visibility linked in.
// Two distinct types are never taken for each other anywhere; a type with a
// declared name is recognised everywhere; any other type is recognised inside
// its library, and across libraries only where the dynamic linker merges its
// identity, as it does for default visibility.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "error_chain/any_error.hpp"
#include "shared_libraries/catalog.hpp"

extern "C" {
const catalog::Catalog* hidden_a();
const catalog::Catalog* hidden_b();
const catalog::Catalog* default_a();
const catalog::Catalog* default_b();
}

namespace {

using catalog::Catalog;
using catalog::Found;

bool has_declared_name(int kind) {
  return kind == catalog::declared || kind == catalog::named_by_trait ||
         kind == catalog::small_named || kind == catalog::large_named;
}

// A type that both libraries declare alike: neither spelled alike by chance,
// nor local to one library.
bool is_shared_type(int kind) {
  return has_declared_name(kind) || kind == catalog::plain || kind == catalog::box_of_int ||
         kind == catalog::box_of_unsigned;
}

// Searches `error`, made as kind `made`, for every kind in `finder`: only
// `made` itself is found, and only where `expected` says so.
void check_searches(const Catalog& finder, const error_chain::AnyError& error, int made,
                    bool expected) {
  for (int searched = 0; searched < catalog::kind_count; ++searched) {
    const Found found = finder.find(searched, &error);
    EXPECT_NE(found, catalog::wrong_value) << "made " << made << ", searched " << searched;
    EXPECT_EQ(found == catalog::right_value, expected && made == searched)
        << "made " << made << ", searched " << searched;
  }
}

// Makes every kind in `maker` and searches for every kind in `finder`: a kind
// is found only by itself, and across libraries only where `across` says so.
template <class Across>
void check_pairs(const Catalog& maker, const Catalog& finder, bool same_library, Across across) {
  for (int made = 0; made < catalog::kind_count; ++made) {
    error_chain::AnyError error;
    maker.make(made, &error);
    ASSERT_TRUE(error) << made;
    check_searches(finder, error, made, same_library || across(made));
  }
}

void check_catalogs(const Catalog& first, const Catalog& second, bool identities_merged) {
  auto across = [identities_merged](int kind) {
    return has_declared_name(kind) || (identities_merged && is_shared_type(kind));
  };
  check_pairs(first, first, true, across);
  check_pairs(second, second, true, across);
  check_pairs(first, second, false, across);
  check_pairs(second, first, false, across);
}

TEST(SharedLibraries, HiddenVisibilityRecognisesOnlyDeclaredNamesAcross) {
  check_catalogs(*hidden_a(), *hidden_b(), false);
}

TEST(SharedLibraries, DefaultVisibilityAlsoRecognisesMergedIdentities) {
  check_catalogs(*default_a(), *default_b(), true);
}

// Loads `path` with RTLD_LOCAL and gives its catalog, looked up as `entry`.
const Catalog* load_plugin(const char* path, const char* entry, void** handle) {
  *handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  // The test runs on one thread, so dlerror's shared state is safe here.
  EXPECT_NE(*handle, nullptr) << dlerror();  // NOLINT(concurrency-mt-unsafe)
  if (*handle == nullptr) {
    return nullptr;
  }
  // dlsym gives functions as object pointers; POSIX guarantees the cast.
  auto* function = reinterpret_cast<const Catalog* (*)()>(  // NOLINT(*-reinterpret-cast)
      dlsym(*handle, entry));
  EXPECT_NE(function, nullptr) << entry;
  return function == nullptr ? nullptr : function();
}

TEST(Plugins, LoadedLocallyRecogniseOnlyDeclaredNamesAcross) {
  void* first_handle = nullptr;
  void* second_handle = nullptr;
  const Catalog* first = load_plugin(PLUGIN_A, "plugin_a", &first_handle);
  const Catalog* second = load_plugin(PLUGIN_B, "plugin_b", &second_handle);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  check_catalogs(*first, *second, false);
  // The errors made by the plugins are gone by now, so they may be unloaded.
  EXPECT_EQ(dlclose(second_handle), 0);
  EXPECT_EQ(dlclose(first_handle), 0);
}

}  // namespace
