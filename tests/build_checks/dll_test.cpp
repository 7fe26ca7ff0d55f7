// SPDX-License-Identifier: BSL-1.0
// Errors made in one DLL and searched in another, for every pair of the
// catalog's kinds. Windows merges no identities across DLLs, so only types
// with a declared name are recognised across them; no two types are ever
// taken for each other. And a thread that ends inside a DLL gives back the
// block it kept for its next error.

#include <gtest/gtest.h>

#include "error_chain/detail/block_cache.hpp"
#include "shared_libraries/catalog.hpp"
#include "shared_libraries/catalog_checks.hpp"

extern "C" {
__declspec(dllimport) const catalog::Catalog* dll_a();
__declspec(dllimport) const catalog::Catalog* dll_b();
__declspec(dllimport) void allocations_around_a_thread(long long* held_at_its_end,
                                                       long long* left_after_it);
}

namespace {

TEST(Dlls, RecogniseOnlyDeclaredNamesAcross) { catalog::check_catalogs(*dll_a(), *dll_b(), false); }

TEST(Dlls, AThreadEndingInADllGivesItsKeptBlockBack) {
  long long held_at_its_end = -1;
  long long left_after_it = -1;
  allocations_around_a_thread(&held_at_its_end, &left_after_it);
  // Where threads keep a block for their next error, the thread held one.
  EXPECT_EQ(held_at_its_end, error_chain::detail::keeps_blocks ? 1 : 0);
  EXPECT_EQ(left_after_it, 0);
}

}  // namespace
