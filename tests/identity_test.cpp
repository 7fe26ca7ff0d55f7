#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "error_chain/any_error.hpp"
#include "error_chain/detail/type_identity.hpp"
#include "error_chain/find_in_chain.hpp"
#include "field_errors.hpp"
#include "identity/clash.hpp"

namespace {

using error_chain::AnyError;
using error_chain::first_in_chain;
using error_chain::detail::identity_of;
using error_chain::detail::is_local_name;

TEST(TypeIdentity, TypesOfOneNameInTwoUnnamedNamespacesAreNeverConfused) {
  const AnyError first = identity_units::make_clash_in_first_unit();
  const AnyError second = identity_units::make_clash_in_second_unit();
  EXPECT_TRUE(identity_units::finds_clash_of_first_unit(first));
  EXPECT_TRUE(identity_units::finds_clash_of_second_unit(second));
  EXPECT_FALSE(identity_units::finds_clash_of_first_unit(second));
  EXPECT_FALSE(identity_units::finds_clash_of_second_unit(first));
  EXPECT_EQ(first_in_chain<Clash>(first), nullptr);
}

template <int Which>
AnyError make_local_error() {
  struct Local {
    int value = Which;
    [[nodiscard]] std::string Error() const { return "local"; }
  };
  return Local{};
}

// Whether this function's own `Local` is found in an error of it, and in
// `other`.
template <int Which>
std::pair<bool, bool> search_for_local(const AnyError& other) {
  struct Local {
    int value = Which;
    [[nodiscard]] std::string Error() const { return "local"; }
  };
  return {first_in_chain<Local>(Local{}) != nullptr, first_in_chain<Local>(other) != nullptr};
}

TEST(TypeIdentity, TypesOfOneNameInsideTwoFunctionsAreNeverConfused) {
  for (const AnyError& other : {make_local_error<1>(), make_local_error<2>()}) {
    const auto [own, others] = search_for_local<1>(other);
    EXPECT_TRUE(own);
    EXPECT_FALSE(others);
  }
}

struct NameCase {
  std::string_view name;
  bool local;
};

TEST(TypeIdentity, OnlyNamesThatPlaceTheirTypeAreComparedAcrossLibraries) {
  const std::vector<NameCase> cases = {
      {"field_errors::FieldError<field_errors::CustomErrorKind>", false},
      {"ns::Tpl<int, unsigned long, std::basic_string<char> >", false},
      {"ns::Outer::Inner", false},
      {"Global", true},
      {"ns::Tpl<Global>", true},
      {"{anonymous}::Clash", true},
      {"(anonymous namespace)::Clash", true},
      {"ns::Tpl<(anonymous namespace)::Clash>", true},
      {"main()::Local", true},
      {"main()::<lambda()>", true},
      {"(lambda at a.cpp:3:14)", true},
      {"main()::<unnamed struct>", true},
      {"(unnamed struct at a.cpp:3:3)", true},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(is_local_name(c.name), c.local) << c.name;
  }
  EXPECT_FALSE(identity_of<field_errors::CustomError>().local);
  EXPECT_EQ(identity_of<field_errors::CustomError>().name,
            "field_errors::FieldError<field_errors::CustomErrorKind>");
  EXPECT_TRUE(identity_of<Clash>().local);
}

}  // namespace
