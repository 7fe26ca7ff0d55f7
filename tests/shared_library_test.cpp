// Errors made in one shared library and searched in another: linked in with
// hidden visibility, and loaded as plugins with RTLD_LOCAL. Either way each
// library has its own copy of every type's identity, and a type must still be
// recognised by name, while two types of one name in unnamed namespaces must
// still be told apart.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "error_chain/any_error.hpp"
#include "error_chain/find_in_chain.hpp"
#include "field_errors.hpp"
#include "shared_libraries/interface.hpp"

namespace {

using error_chain::AnyError;

// The libraries' functions, linked in or looked up in plugins.
struct Libraries {
  decltype(&make_wrapped_record) make_record = nullptr;
  decltype(&make_clash) make_clash_error = nullptr;
  decltype(&maker_finds_its_clash) maker_finds_clash = nullptr;
  decltype(&finds_record) find_record = nullptr;
  decltype(&finds_twin) find_twin = nullptr;
  decltype(&finder_finds_its_clash) finder_finds_clash = nullptr;
};

void check_records(const Libraries& libraries) {
  AnyError record;
  libraries.make_record(&record);
  EXPECT_EQ(record.Error(), "made elsewhere: missing field: Test1");
  EXPECT_TRUE(libraries.find_record(&record));
  EXPECT_FALSE(libraries.find_twin(&record));
  EXPECT_NE(error_chain::first_in_chain<field_errors::CustomError>(record), nullptr);

  const AnyError here = field_errors::CustomError2{"Test2"};
  EXPECT_TRUE(libraries.find_twin(&here));
  EXPECT_FALSE(libraries.find_record(&here));
}

void check_clashes(const Libraries& libraries) {
  AnyError clash;
  libraries.make_clash_error(&clash);
  EXPECT_TRUE(libraries.maker_finds_clash(&clash));
  EXPECT_FALSE(libraries.finder_finds_clash(&clash));
}

TEST(SharedLibraries, RecogniseTypesAcrossHiddenVisibility) {
  const Libraries libraries{make_wrapped_record, make_clash, maker_finds_its_clash,
                            finds_record,        finds_twin, finder_finds_its_clash};
  check_records(libraries);
  check_clashes(libraries);
}

// Looks `name` up in `plugin`, as the type of the function of that name.
template <class Function>
Function look_up(void* plugin, const char* name) {
  // dlsym gives functions as object pointers; POSIX guarantees the cast.
  return reinterpret_cast<Function>(dlsym(plugin, name));  // NOLINT(*-reinterpret-cast)
}

TEST(Plugins, RecogniseTypesWhenLoadedLocally) {
  void* maker = dlopen(MAKER_PLUGIN, RTLD_NOW | RTLD_LOCAL);
  void* finder = dlopen(FINDER_PLUGIN, RTLD_NOW | RTLD_LOCAL);
  // The test runs on one thread, so dlerror's shared state is safe here.
  ASSERT_NE(maker, nullptr) << dlerror();   // NOLINT(concurrency-mt-unsafe)
  ASSERT_NE(finder, nullptr) << dlerror();  // NOLINT(concurrency-mt-unsafe)
  Libraries libraries;
  libraries.make_record = look_up<decltype(&make_wrapped_record)>(maker, "make_wrapped_record");
  libraries.make_clash_error = look_up<decltype(&make_clash)>(maker, "make_clash");
  libraries.maker_finds_clash =
      look_up<decltype(&maker_finds_its_clash)>(maker, "maker_finds_its_clash");
  libraries.find_record = look_up<decltype(&finds_record)>(finder, "finds_record");
  libraries.find_twin = look_up<decltype(&finds_twin)>(finder, "finds_twin");
  libraries.finder_finds_clash =
      look_up<decltype(&finder_finds_its_clash)>(finder, "finder_finds_its_clash");
  check_records(libraries);
  check_clashes(libraries);
  // The errors made by the plugins are gone by now, so they may be unloaded.
  EXPECT_EQ(dlclose(finder), 0);
  EXPECT_EQ(dlclose(maker), 0);
}

}  // namespace
