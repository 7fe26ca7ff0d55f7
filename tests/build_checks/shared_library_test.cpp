// SPDX-License-Identifier: BSL-1.0
// Errors made in one shared library and searched in another, for every pair of
// the catalog's kinds: in libraries of hidden visibility linked in, in plugins
// loaded with RTLD_LOCAL, and in libraries of default visibility linked in.
// Two distinct types are never taken for each other anywhere; a type with a
// declared name is recognised everywhere; any other type is recognised inside
// its library, and across libraries only where the dynamic linker merges its
// identity, as it does for default visibility.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "error_chain/any_error.hpp"
#include "error_chain/render.hpp"
#include "shared_libraries/catalog.hpp"
#include "shared_libraries/catalog_checks.hpp"

extern "C" {
const catalog::Catalog* hidden_a();
const catalog::Catalog* hidden_b();
const catalog::Catalog* default_a();
const catalog::Catalog* default_b();
}

namespace {

using catalog::Catalog;
using catalog::check_catalogs;

TEST(SharedLibraries, HiddenVisibilityRecognisesOnlyDeclaredNamesAcross) {
  check_catalogs(*hidden_a(), *hidden_b(), false);
}

// A library of hidden visibility has a core of its own; the joins it makes
// still render as joins in the program.
TEST(SharedLibraries, AJoinMadeInALibraryOfHiddenVisibilityRendersAsAJoin) {
  error_chain::AnyError joined;
  hidden_a()->make_join(&joined);
  const std::string rendered = error_chain::render(joined);
  EXPECT_EQ(rendered.substr(0, rendered.find(" at ")), "2 errors");
  EXPECT_EQ(std::count(rendered.begin(), rendered.end(), '\n'), 3) << rendered;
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
