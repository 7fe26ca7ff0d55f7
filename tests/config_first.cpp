// SPDX-License-Identifier: BSL-1.0
// The switches must come out the same whichever header a unit includes first:
// here the configuration comes before any standard header, and what it
// decides from the standard library's own macros is checked against those
// macros read afterwards. A unit that decided otherwise would compile the
// same templates differently from the rest of the program.

#include "error_chain/detail/config.hpp"

#include <version>

#if defined(__GLIBC__) && defined(__GLIBCXX__) && !defined(ERROR_CHAIN_DETAIL_TEST_STANDARD_ONLY)
static_assert(ERROR_CHAIN_DETAIL_FORCED_UNWIND == 1,
              "glibc's thread unwinding went unseen before a standard header");
#else
static_assert(ERROR_CHAIN_DETAIL_FORCED_UNWIND == 0);
#endif
