// Built with ERROR_CHAIN_CHECKED, beside result_test.cpp: a result that holds
// an error must be asked about before it is dropped or assigned over.

#include <gtest/gtest.h>

#include <string>

#include "error_chain/gtest.hpp"
#include "error_chain/result.hpp"

#ifndef ERROR_CHAIN_CHECKED
#error "this test is built with ERROR_CHAIN_CHECKED"
#endif

namespace {

using error_chain::Result;

struct Refused {
  std::string host;
  [[nodiscard]] std::string Error() const { return "refused by " + host; }
};

Result<int> connect(bool works) {
  if (!works) {
    return Refused{"db1"};
  }
  return 7;
}

using CheckedDeathTest = testing::Test;

TEST_F(CheckedDeathTest, AnErrorDroppedUncheckedAborts) {
  EXPECT_DEATH({ const Result<int> dropped = connect(false); },
               "dropped unchecked:\nrefused by db1 at .*checked_result_test.cpp");
  EXPECT_DEATH(
      {
        Result<int> overwritten = connect(false);
        overwritten = connect(true);
      },
      "refused by db1");
}

TEST(Checked, IsSilentOnceTheResultWasAskedAbout) {
  for (const bool works : {true, false}) {
    const Result<int> asked = connect(works);
    EXPECT_EQ(asked.has_value(), works);
  }
  Result<int> tested = connect(false);
  if (!tested) {
    tested = connect(true);
  }
  EXPECT_EQ(*tested, 7);
  const Result<int> unasked_value = connect(true);
  static_cast<void>(unasked_value);
}

}  // namespace
