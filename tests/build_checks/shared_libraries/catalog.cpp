// SPDX-License-Identifier: BSL-1.0
// One library of the catalog; CATALOG_ENTRY names the function that gives its
// catalog, and STORE_VERSION the inline namespace of its `store::Corrupt`.

#include "catalog.hpp"

#include <cstdint>
#include <string>

#include "error_chain/attach.hpp"
#include "error_chain/find_in_chain.hpp"
#include "error_chain/join.hpp"
#include "error_chain/wrap.hpp"

namespace store {
inline namespace STORE_VERSION {
// Two libraries spell this `store::Corrupt`; one holds an offset, the other a
// ratio.
struct Corrupt {
#if STORE_HOLDS_RATIO
  double ratio = 0.5;
  [[nodiscard]] bool as_made() const { return ratio == 0.5; }
#else
  std::int64_t offset = 4096;
  [[nodiscard]] bool as_made() const { return offset == 4096; }
#endif
  [[nodiscard]] std::string Error() const { return as_made() ? "corrupt" : "corrupt, changed"; }
};
}  // namespace STORE_VERSION
}  // namespace store

namespace {

using catalog::Found;

struct Clash {
  int number = 0;
  [[nodiscard]] std::string Error() const { return "clash " + std::to_string(number); }
};

// How a library hands its values over: as errors, each wrapped once, or as
// values attached to an error of another type.
enum class Way { error, attachment };

// An error of `value`, wrapped once, or an error with `value` attached.
template <Way way, class Value>
error_chain::AnyError made(Value value) {
  if constexpr (way == Way::error) {
    return error_chain::wrap("made: %w", std::move(value));
  } else {
    return error_chain::attach(error_chain::wrap("made: %w", catalog::Plain{"carrier"}),
                               std::move(value));
  }
}

// Whether the chain holds a `Type`, as an error or attached as `way` says,
// and whether what was found reads as `make` made it.
template <class Type, Way way = Way::error, class Check>
Found look_for(const error_chain::AnyError& error, Check right) {
  const Type* found = way == Way::error ? error_chain::first_in_chain<Type>(error)
                                        : error_chain::attachment<Type>(error);
  if (found == nullptr) {
    return catalog::nothing;
  }
  return right(*found) ? catalog::right_value : catalog::wrong_value;
}

// Each makes an error of its own nested class into `out`, when given one, or
// else searches `error` for one. clang++ spells both classes alike.
template <Way way>
Found nested_first(error_chain::AnyError* out, const error_chain::AnyError* error) {
  struct Outer {
    struct Inner {
      std::string text;
      [[nodiscard]] std::string Error() const { return text; }
    };
  };
  if (out != nullptr) {
    *out = made<way>(typename Outer::Inner{"first"});
    return catalog::nothing;
  }
  return look_for<typename Outer::Inner, way>(*error,
                                              [](const auto& v) { return v.text == "first"; });
}

template <Way way>
Found nested_second(error_chain::AnyError* out, const error_chain::AnyError* error) {
  struct Outer {
    struct Inner {
      std::int64_t numbers[4];  // NOLINT(*-avoid-c-arrays)
      [[nodiscard]] std::string Error() const { return std::to_string(numbers[1]); }
    };
  };
  if (out != nullptr) {
    *out = made<way>(typename Outer::Inner{{0x4141414141414141, 64, 0, 0}});
    return catalog::nothing;
  }
  return look_for<typename Outer::Inner, way>(*error,
                                              [](const auto& v) { return v.numbers[1] == 64; });
}

template <Way way>
void make(int kind, error_chain::AnyError* out) {
  auto wrapped = [out](auto value) { *out = made<way>(std::move(value)); };
  switch (kind) {
    case catalog::declared:
      return wrapped(catalog::Declared{"a.toml"});
    case catalog::named_by_trait:
      return wrapped(legacy::Record{"id"});
    case catalog::plain:
      return wrapped(catalog::Plain{"plain"});
    case catalog::box_of_int:
      return wrapped(catalog::Box<int>{-7});
    case catalog::box_of_unsigned:
      return wrapped(catalog::Box<unsigned>{7U});
    case catalog::corrupt:
      return wrapped(store::Corrupt{});
    case catalog::small_named:
      return wrapped(catalog::SmallNamed{3});
    case catalog::large_named:
      return wrapped(catalog::LargeNamed{{1, 2, 3, 4}});
    case catalog::nested_first:
      nested_first<way>(out, nullptr);
      return;
    case catalog::nested_second:
      nested_second<way>(out, nullptr);
      return;
    case catalog::unnamed_clash:
      return wrapped(Clash{5});
    default:
      *out = error_chain::AnyError();
  }
}

template <Way way>
Found find(int kind, const error_chain::AnyError* error) {
  const error_chain::AnyError& e = *error;
  switch (kind) {
    case catalog::declared:
      return look_for<catalog::Declared, way>(e, [](const auto& v) { return v.path == "a.toml"; });
    case catalog::named_by_trait:
      return look_for<legacy::Record, way>(e, [](const auto& v) { return v.field == "id"; });
    case catalog::plain:
      return look_for<catalog::Plain, way>(e, [](const auto& v) { return v.text == "plain"; });
    case catalog::box_of_int:
      return look_for<catalog::Box<int>, way>(e, [](const auto& v) { return v.number == -7; });
    case catalog::box_of_unsigned:
      return look_for<catalog::Box<unsigned>, way>(e, [](const auto& v) { return v.number == 7U; });
    case catalog::corrupt:
      return look_for<store::Corrupt, way>(e, [](const auto& v) { return v.as_made(); });
    case catalog::small_named:
      return look_for<catalog::SmallNamed, way>(e, [](const auto& v) { return v.number == 3; });
    case catalog::large_named:
      return look_for<catalog::LargeNamed, way>(e, [](const auto& v) { return v.numbers[3] == 4; });
    case catalog::nested_first:
      return nested_first<way>(nullptr, error);
    case catalog::nested_second:
      return nested_second<way>(nullptr, error);
    case catalog::unnamed_clash:
      return look_for<Clash, way>(e, [](const auto& v) { return v.number == 5; });
    default:
      return catalog::nothing;
  }
}

void make_join(error_chain::AnyError* out) {
  *out = error_chain::join(catalog::Plain{"a"}, catalog::Plain{"b"});
}

constexpr catalog::Catalog entries{make<Way::error>, find<Way::error>, make_join,
                                   make<Way::attachment>, find<Way::attachment>};

}  // namespace

extern "C" CATALOG_EXPORT const catalog::Catalog* CATALOG_ENTRY() { return &entries; }
