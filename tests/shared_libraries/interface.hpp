// What the test's shared libraries offer, with C linkage so that the same
// names serve a library linked in and a plugin looked up with dlsym.
#pragma once

#include "error_chain/any_error.hpp"

#define SHARED_LIBRARY_EXPORT __attribute__((visibility("default")))

extern "C" {

// Maker: a `CustomError` wrapped once, and an error of its own unnamed
// namespace's `Clash`.
SHARED_LIBRARY_EXPORT void make_wrapped_record(error_chain::AnyError* out);
SHARED_LIBRARY_EXPORT void make_clash(error_chain::AnyError* out);
SHARED_LIBRARY_EXPORT bool maker_finds_its_clash(const error_chain::AnyError* error);

// Finder: searches for a `CustomError`, a `CustomError2` and its own `Clash`.
SHARED_LIBRARY_EXPORT bool finds_record(const error_chain::AnyError* error);
SHARED_LIBRARY_EXPORT bool finds_twin(const error_chain::AnyError* error);
SHARED_LIBRARY_EXPORT bool finder_finds_its_clash(const error_chain::AnyError* error);
}
