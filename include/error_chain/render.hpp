// SPDX-License-Identifier: BSL-1.0
// A chain of errors as text for logs.
//
// Where `Error()` joins a chain into one message, `render` shows it one error
// a line, outermost first, so that a log tells which call added which layer:
// a wrap as its format's own text with `%w` where its cause's message goes, a
// value as its own message, and either followed by " at FILE:LINE" when the
// place that made it is known. Under an error, indented, come the places it
// was passed up from while it was on top of its chain (trace.hpp), the
// latest first, as the chain itself is shown from the outside in. A trace
// keeps an error's first seven steps and its latest; a line such as
// "  ... 12 steps left out" under the latest says how many came between.
//
//     reading settings.toml (attempt 2): %w at src/sync.cpp:41
//       passed up at src/main.cpp:12 in run
//     missing field: Test1 at src/sync.cpp:17
//       passed up at src/sync.cpp:30 in read_settings
//
// An error with several causes has a `%w` for each (a joined error shows its
// header, "2 errors", instead), and its causes come below it in order, each
// marked "- " and followed by everything below it, indented two spaces
// further (past sixteen levels, a line says its depth instead of going
// further right):
//
//     checking settings: %w at src/check.cpp:9
//     2 errors at src/check.cpp:8
//     - missing field: host at src/check.cpp:5
//     - port: %w at src/check.cpp:7
//       missing field: port at src/check.cpp:6
//
// An error that is a cause of several errors, or several times a cause of
// one, is shown in full at each of its places, as the message holds its
// message at each: a render grows with the places that errors hold in the
// tree, which may be far more than the errors there are (`render` tells how
// it fails when they are too many).
#pragma once

#include <string>

#include "error_chain/any_error.hpp"
#include "error_chain/detail/config.hpp"

namespace error_chain {

// The chain of `error`, one error a line, each line ended by a line feed;
// empty when `error` holds none. Built in one allocation of exactly its size,
// after a walk that sizes it; a tree whose message passes a mebibyte first
// takes memory for its message, which the render holds and more, so that a
// render that memory cannot hold fails before that walk. Throws
// `std::length_error` at once, as `Error()` does, when the message alone is
// longer than a string can hold, and `std::bad_alloc` when memory runs out.
[[nodiscard]] ERROR_CHAIN_DETAIL_CORE std::string render(const AnyError& error);

// Appends what `render` returns to `out`, growing it at most once, or twice
// where `render` allocates twice. Throws as `render` does, and leaves `out`
// as it was.
ERROR_CHAIN_DETAIL_CORE void append_render(const AnyError& error, std::string& out);
}  // namespace error_chain

#if ERROR_CHAIN_DETAIL_HEADER_ONLY
#include "error_chain/detail/core/render.hpp"
#endif
