// SPDX-License-Identifier: BSL-1.0
// Every switch that depends on the compiler, the standard library, the
// platform or the user's build, in one place.
//
// Each switch below is tested here and nowhere else; the rest of the layer
// reads only the `ERROR_CHAIN_DETAIL_*` names defined here. Each has a
// fallback in standard C++, so a compiler that offers none of the extensions
// still builds the layer, only slower or with less to show in a debugger.
// docs/platforms.md lists them with their fallbacks.
#pragma once

// The layer needs C++20. The error stops the build at once: what any other
// header would say next is noise.
#if (defined(_MSVC_LANG) && _MSVC_LANG < 202002L) || (!defined(_MSVC_LANG) && __cplusplus < 202002L)
#error "error_chain needs C++20 or later: compile with -std=c++20 (or cxx_std_20 in CMake)"
#include <error_chain_stops_here_as_it_needs_cpp20>
#endif

// The standard library's own macros (which library, on which C library) are
// defined by its headers, not by the compiler: <version> brings them in
// before anything below reads them, whichever header a unit includes first.
#include <version>

// Whether exceptions are on: the bridges to and from them are left out
// without them.
#if defined(__cpp_exceptions) || defined(_CPPUNWIND)
#define ERROR_CHAIN_DETAIL_EXCEPTIONS 1
#else
#define ERROR_CHAIN_DETAIL_EXCEPTIONS 0
#endif

// Whether the standard library has `std::expected`, which `Result` converts
// to and from.
#if __cpp_lib_expected >= 202202L
#define ERROR_CHAIN_DETAIL_STD_EXPECTED 1
#else
#define ERROR_CHAIN_DETAIL_STD_EXPECTED 0
#endif

// Whether the standard library has a usable `<format>`, for std_format.hpp.
// libc++ 16 has all that is used there, but does not announce `<format>` as
// complete.
#if __cpp_lib_format >= 201907L || (defined(_LIBCPP_VERSION) && _LIBCPP_VERSION >= 16000 && \
                                    !defined(_LIBCPP_HAS_NO_INCOMPLETE_FORMAT))
#define ERROR_CHAIN_DETAIL_STD_FORMAT 1
#else
#define ERROR_CHAIN_DETAIL_STD_FORMAT 0
#endif

// The extensions below each have a fallback in standard C++. A test build
// defines ERROR_CHAIN_DETAIL_TEST_STANDARD_ONLY to take every fallback, as a
// compiler with none of them would.
#ifndef ERROR_CHAIN_DETAIL_TEST_STANDARD_ONLY

// Function attributes that tune the cold path. Without them, the same code
// is only laid out and inlined as the compiler sees fit.
#if defined(__has_cpp_attribute)
#if __has_cpp_attribute(gnu::cold) && __has_cpp_attribute(gnu::hot) && \
    __has_cpp_attribute(gnu::noinline)
#define ERROR_CHAIN_DETAIL_COLD [[gnu::cold]]
#define ERROR_CHAIN_DETAIL_HOT [[gnu::hot]]
#define ERROR_CHAIN_DETAIL_NOINLINE [[gnu::noinline]]
#endif
#if __has_cpp_attribute(gnu::flatten)
#define ERROR_CHAIN_DETAIL_FLATTEN [[gnu::flatten]]
#endif
#endif

// The builtins that stand in for <memory>'s `std::addressof` and
// <source_location>: those headers are a large part of what a user's build
// would otherwise pay for the layer.
#if defined(__has_builtin)
#if __has_builtin(__builtin_addressof)
#define ERROR_CHAIN_DETAIL_BUILTIN_ADDRESSOF 1
#endif
#if __has_builtin(__builtin_FILE) && __has_builtin(__builtin_LINE) && \
    __has_builtin(__builtin_FUNCTION)
#define ERROR_CHAIN_DETAIL_BUILTIN_SOURCE_LOCATION 1
#endif
#endif

// g++ warns of copies past a buffer in branches that the size of the piece
// never takes (node_memory.hpp's `copy_piece`); these silence it for that
// function.
#if defined(__GNUC__) && !defined(__clang__)
#define ERROR_CHAIN_DETAIL_SILENCE_UNREACHABLE_COPY_WARNINGS                          \
  _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Warray-bounds\"") \
      _Pragma("GCC diagnostic ignored \"-Wstringop-overread\"")                       \
          _Pragma("GCC diagnostic ignored \"-Wstringop-overflow\"")                   \
              _Pragma("GCC diagnostic ignored \"-Wrestrict\"")
#define ERROR_CHAIN_DETAIL_RESTORE_WARNINGS _Pragma("GCC diagnostic pop")
#endif

// glibc's flag that no second thread was ever started, which lets reference
// counts skip the bus lock until one is. Elsewhere every count is atomic.
#if __has_include(<sys/single_threaded.h>)
#define ERROR_CHAIN_DETAIL_SINGLE_THREADED_FLAG 1
#endif

// The compiler's atomic builtins, through which reference counts change
// without the <atomic> header (reference_count.hpp).
#if defined(__has_builtin)
#if __has_builtin(__atomic_load_n) && __has_builtin(__atomic_store_n) && \
    __has_builtin(__atomic_fetch_add) && __has_builtin(__atomic_fetch_sub)
#define ERROR_CHAIN_DETAIL_ATOMIC_BUILTINS 1
#endif
#endif

// The unwinding by which glibc ends a cancelled or exiting thread, which
// libstdc++ gives a type of its own that a handler must let through. It
// carries no object, so the undefined-behaviour sanitizer's null check is off
// where it is caught.
#if defined(__GLIBC__) && defined(__GLIBCXX__) && __has_include(<cxxabi.h>)
#define ERROR_CHAIN_DETAIL_FORCED_UNWIND 1
#define ERROR_CHAIN_DETAIL_NO_NULL_CHECK __attribute__((no_sanitize("null")))
#endif

// Weak references to the entry points of the sanitizers that look for uses
// after free, which are null in a program without them: so that a compiled
// core built without a sanitizer still keeps no block in a program built
// with one (core/blocks.hpp).
#if defined(__ELF__) && defined(__GNUC__)
#define ERROR_CHAIN_DETAIL_SANITIZER_PROBE 1
#endif

// The gdb printers go into an ELF section of the program; other object
// formats have none for them. `ERROR_CHAIN_NO_GDB_PRINTERS` leaves them out.
#if defined(__ELF__) && !defined(ERROR_CHAIN_NO_GDB_PRINTERS)
#define ERROR_CHAIN_DETAIL_GDB_PRINTERS 1
#endif

// The symbols by which the linker refuses to link units built with and
// without `ERROR_CHAIN_CHECKED` (result_storage.hpp) need an ELF object and
// an assembler that reads GNU syntax, as g++'s and clang++'s do. A test
// defines ERROR_CHAIN_DETAIL_TEST_NO_MODE_SYMBOLS to show what the names of
// `Result` alone catch, as on targets without them. The compiled core has
// none: it uses no `Result`, and serves units of either mode.
#if defined(__ELF__) && defined(__GNUC__) && !defined(ERROR_CHAIN_DETAIL_TEST_NO_MODE_SYMBOLS) && \
    !defined(ERROR_CHAIN_DETAIL_BUILDING_CORE)
#define ERROR_CHAIN_DETAIL_MODE_SYMBOLS 1
#endif

#endif  // ERROR_CHAIN_DETAIL_TEST_STANDARD_ONLY

// The fallbacks.
#ifndef ERROR_CHAIN_DETAIL_COLD
#define ERROR_CHAIN_DETAIL_COLD
#define ERROR_CHAIN_DETAIL_HOT
#define ERROR_CHAIN_DETAIL_NOINLINE
#endif
#ifndef ERROR_CHAIN_DETAIL_FLATTEN
#define ERROR_CHAIN_DETAIL_FLATTEN
#endif
#ifndef ERROR_CHAIN_DETAIL_BUILTIN_ADDRESSOF
#define ERROR_CHAIN_DETAIL_BUILTIN_ADDRESSOF 0
#endif
#ifndef ERROR_CHAIN_DETAIL_BUILTIN_SOURCE_LOCATION
#define ERROR_CHAIN_DETAIL_BUILTIN_SOURCE_LOCATION 0
#endif
#ifndef ERROR_CHAIN_DETAIL_SILENCE_UNREACHABLE_COPY_WARNINGS
#define ERROR_CHAIN_DETAIL_SILENCE_UNREACHABLE_COPY_WARNINGS
#define ERROR_CHAIN_DETAIL_RESTORE_WARNINGS
#endif
#ifndef ERROR_CHAIN_DETAIL_SINGLE_THREADED_FLAG
#define ERROR_CHAIN_DETAIL_SINGLE_THREADED_FLAG 0
#endif
#ifndef ERROR_CHAIN_DETAIL_SANITIZER_PROBE
#define ERROR_CHAIN_DETAIL_SANITIZER_PROBE 0
#endif
#ifndef ERROR_CHAIN_DETAIL_ATOMIC_BUILTINS
#define ERROR_CHAIN_DETAIL_ATOMIC_BUILTINS 0
#endif
#ifndef ERROR_CHAIN_DETAIL_FORCED_UNWIND
#define ERROR_CHAIN_DETAIL_FORCED_UNWIND 0
#define ERROR_CHAIN_DETAIL_NO_NULL_CHECK
#endif
#ifndef ERROR_CHAIN_DETAIL_GDB_PRINTERS
#define ERROR_CHAIN_DETAIL_GDB_PRINTERS 0
#endif
#ifndef ERROR_CHAIN_DETAIL_MODE_SYMBOLS
#define ERROR_CHAIN_DETAIL_MODE_SYMBOLS 0
#endif

// Whether each thread keeps its last block for its next error. Not where
// `ERROR_CHAIN_NO_BLOCK_CACHE` is defined where the core is compiled, nor
// under the address and memory sanitizers: a block kept for reuse would hide
// from them a use after it was given back (a core built without them asks
// at run time whether the program runs one). Nor with g++ on Windows, whose
// emulated thread-local storage is freed before a thread's thread_local
// objects are destroyed: the keeper that gives the block back would find
// none, and the block would leak.
#if defined(ERROR_CHAIN_NO_BLOCK_CACHE) || defined(__SANITIZE_ADDRESS__) || \
    (defined(_WIN32) && defined(__GNUC__) && !defined(__clang__))
#define ERROR_CHAIN_DETAIL_KEEPS_BLOCKS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || \
    __has_feature(hwaddress_sanitizer)
#define ERROR_CHAIN_DETAIL_KEEPS_BLOCKS 0
#endif
#endif
#ifndef ERROR_CHAIN_DETAIL_KEEPS_BLOCKS
#define ERROR_CHAIN_DETAIL_KEEPS_BLOCKS 1
#endif

// Whether each thread keeps a buffer for the places that its walks of deep
// trees keep past their own stacks. Not with g++ on Windows, for the same
// reason: the keeper that gives the buffer back would find none, so each
// walk there keeps those places in memory of its own.
#if defined(_WIN32) && defined(__GNUC__) && !defined(__clang__)
#define ERROR_CHAIN_DETAIL_KEEPS_WALK_BUFFERS 0
#else
#define ERROR_CHAIN_DETAIL_KEEPS_WALK_BUFFERS 1
#endif

// Whether clang's static analyzer is reading the code: it follows no
// reference counts, so `Node::release` shows it allocations but not their
// freeing, which the counts decide.
#ifdef __clang_analyzer__
#define ERROR_CHAIN_DETAIL_STATIC_ANALYSIS 1
#else
#define ERROR_CHAIN_DETAIL_STATIC_ANALYSIS 0
#endif

// How far from its node the room of an allocation may reach: what the node's
// 32-bit fields for it hold. A test lowers it to show what happens past it
// without allocating gigabytes.
#ifdef ERROR_CHAIN_DETAIL_TEST_ROOM_LIMIT
#define ERROR_CHAIN_DETAIL_ROOM_LIMIT ERROR_CHAIN_DETAIL_TEST_ROOM_LIMIT
#else
#define ERROR_CHAIN_DETAIL_ROOM_LIMIT 0xFFFFFFFFU
#endif

// Where the machinery that does not depend on the user's types is compiled:
// once, into the library `error_chain::error_chain`, by default; or, where
// `ERROR_CHAIN_HEADER_ONLY` is defined, in every unit that uses it, from the
// headers under detail/core/ that the headers then include. The library's
// functions are declared `ERROR_CHAIN_DETAIL_CORE`: inline in the second
// case; in the first, exported from the library when it is a shared one,
// which `ERROR_CHAIN_SHARED` tells its users.
#ifdef ERROR_CHAIN_HEADER_ONLY
#define ERROR_CHAIN_DETAIL_HEADER_ONLY 1
#define ERROR_CHAIN_DETAIL_CORE inline
#else
#define ERROR_CHAIN_DETAIL_HEADER_ONLY 0
#if defined(ERROR_CHAIN_SHARED) && defined(_WIN32)
#ifdef ERROR_CHAIN_DETAIL_BUILDING_CORE
#define ERROR_CHAIN_DETAIL_CORE __declspec(dllexport)
#else
#define ERROR_CHAIN_DETAIL_CORE __declspec(dllimport)
#endif
#elif defined(ERROR_CHAIN_SHARED) && defined(__GNUC__)
#define ERROR_CHAIN_DETAIL_CORE __attribute__((visibility("default")))
#else
#define ERROR_CHAIN_DETAIL_CORE
#endif
#endif

// Whether the propagation macros record where they pass an error up.
// `ERROR_CHAIN_NO_TRACES` turns that off; as it changes only what the macros
// expand to, units built with and without it may share errors and `Result`s.
#ifdef ERROR_CHAIN_NO_TRACES
#define ERROR_CHAIN_DETAIL_TRACES 0
#else
#define ERROR_CHAIN_DETAIL_TRACES 1
#endif

// `ERROR_CHAIN_CHECKED` gives every `Result` a mark of whether it was asked
// about, and so another layout. Translation units built with and without it
// must never share a `Result`: each mode puts `Result` in an inline namespace
// of its own, so that a function returning a `Result` in one mode and called
// in the other is an undefined symbol at link time rather than two layouts of
// one object at run time.
//
// The namespace names every function that takes a `Result`. A function that
// only returns one is named without its return type by the Itanium ABI (g++
// and clang++ everywhere but MSVC's targets), so there the checked `Result`
// also carries an ABI tag, which g++ and clang++ add to the name of every
// function that returns it.
//
// Names reach only the functions whose signatures name a `Result`: one that
// returns a struct with a `Result` member, or a global of such a struct, has
// the same name in both modes. On ELF, every unit that includes
// result_storage.hpp also carries symbols of its mode that the linker finds
// at odds with the other mode's, so that such a program does not link either.
#ifdef ERROR_CHAIN_CHECKED
#define ERROR_CHAIN_DETAIL_CHECKED 1
#define ERROR_CHAIN_DETAIL_RESULT_NAMESPACE v2_checked
#if defined(__GNUC__)
#define ERROR_CHAIN_DETAIL_RESULT_ABI_TAG [[gnu::abi_tag("checked")]]
#endif
#else
#define ERROR_CHAIN_DETAIL_CHECKED 0
#define ERROR_CHAIN_DETAIL_RESULT_NAMESPACE v2
#endif
#ifndef ERROR_CHAIN_DETAIL_RESULT_ABI_TAG
#define ERROR_CHAIN_DETAIL_RESULT_ABI_TAG
#endif

namespace error_chain {
inline namespace ERROR_CHAIN_DETAIL_RESULT_NAMESPACE {
// A value or the error chain that kept it from being made (result.hpp).
template <class T>
class ERROR_CHAIN_DETAIL_RESULT_ABI_TAG Result;
}  // namespace ERROR_CHAIN_DETAIL_RESULT_NAMESPACE

namespace detail {
// Whether `Value` is a `Result`.
template <class Value>
inline constexpr bool is_result = false;
template <class T>
inline constexpr bool is_result<Result<T>> = true;
}  // namespace detail
}  // namespace error_chain
