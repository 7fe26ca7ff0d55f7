// SPDX-License-Identifier: BSL-1.0
// A catalog of error types that the tests build into several shared libraries
// and plugins, each of which makes errors of them and searches for them. The
// types below are declared alike in every library; each library also has
// types of its own whose names are spelled just like another library's.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "error_chain/any_error.hpp"
#include "error_chain/error.hpp"

// What a library exports: on Windows what a DLL names, elsewhere what the
// dynamic linker sees of a library built with hidden visibility.
#ifdef _WIN32
#define CATALOG_EXPORT __declspec(dllexport)
#else
#define CATALOG_EXPORT __attribute__((visibility("default")))
#endif

namespace catalog {

// The kinds of error each library makes and searches for.
enum Kind : int {
  declared,         // declares a stable name
  named_by_trait,   // named through `error_name_of`, as a type one cannot change
  plain,            // a named namespace, no declared name
  box_of_int,       // Box<int>
  box_of_unsigned,  // Box<unsigned>
  corrupt,          // store::Corrupt, in an inline namespace of its library's own
  small_named,      // one declared name ...
  large_named,      // ... on two types of different sizes
  nested_first,     // a class nested in a function-local class
  nested_second,    // the same spelling, in another function
  unnamed_clash,    // a type in the library's unnamed namespace
  kind_count
};

// What a search found: nothing, the value that was made, or a value that reads
// wrong, which means another type was taken for the one searched.
enum Found : int { nothing, right_value, wrong_value };

// A library's functions: an error of `kind`, wrapped once, into `out`; a
// search of `error` for the first error of `kind`; a join of two errors
// into `out`; and the first two again for a value of `kind` attached to an
// error of another type.
struct Catalog {
  void (*make)(int kind, error_chain::AnyError* out);
  Found (*find)(int kind, const error_chain::AnyError* error);
  void (*make_join)(error_chain::AnyError* out);
  void (*make_attached)(int kind, error_chain::AnyError* out);
  Found (*find_attached)(int kind, const error_chain::AnyError* error);
};

struct Declared {
  static constexpr std::string_view error_name = "catalog.Declared";
  std::string path;
  [[nodiscard]] std::string Error() const { return "declared " + path; }
};

template <class Number>
struct Box {
  Number number{};
  [[nodiscard]] std::string Error() const { return "box " + std::to_string(number); }
};

struct Plain {
  std::string text;
  [[nodiscard]] std::string Error() const { return text; }
};

struct SmallNamed {
  static constexpr std::string_view error_name = "catalog.Sized";
  int number = 0;
  [[nodiscard]] std::string Error() const { return "small " + std::to_string(number); }
};

struct LargeNamed {
  static constexpr std::string_view error_name = "catalog.Sized";
  std::int64_t numbers[4] = {};  // NOLINT(*-avoid-c-arrays)
  [[nodiscard]] std::string Error() const { return "large " + std::to_string(numbers[0]); }
};

}  // namespace catalog

namespace legacy {

// A type of someone else's, which cannot declare a name itself.
struct Record {
  std::string field;
  [[nodiscard]] std::string Error() const { return "legacy " + field; }
};

}  // namespace legacy

template <>
struct error_chain::error_name_of<legacy::Record> {
  static constexpr std::string_view value = "legacy.Record";
};
