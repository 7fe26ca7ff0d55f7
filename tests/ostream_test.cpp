// SPDX-License-Identifier: BSL-1.0
// Errors and results as text in streams: the message or the value, within
// the stream's width.

#include <gtest/gtest.h>

#include <iomanip>
#include <sstream>
#include <string>

#include "error_chain/any_error.hpp"
#include "error_chain/gtest.hpp"
#include "error_chain/ostream.hpp"
#include "error_chain/result.hpp"
#include "samples.hpp"

namespace {

using error_chain::AnyError;
using error_chain::Result;
using testing_samples::Missing;
using testing_samples::sample;

template <class Value>
std::string streamed(const Value& value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

TEST(Ostream, WritesTheMessageOrTheValue) {
  EXPECT_EQ(streamed(sample()), "loading a.toml: missing port");
  // An empty error writes nothing, whereas a successful `Result<void>`, which has no value to
  // print, writes the word "success".
  EXPECT_EQ(streamed(AnyError()), "");
  EXPECT_EQ(streamed(Result<int>(42)), "42");
  EXPECT_EQ(streamed(Result<int>(sample())), "loading a.toml: missing port");
  EXPECT_EQ(streamed(Result<void>()), "success");
  EXPECT_EQ(streamed(Result<void>(Missing{"x"})), "missing x");
}

// "missing port" has 12 characters, so a width of 18 adds 6 spaces, on the right because of
// `std::left`. The bar marks where the padding ends, and gets none itself because the width
// applies to one output only.
TEST(Ostream, HonoursTheStreamsWidth) {
  std::ostringstream out;
  out << std::setw(18) << std::left << AnyError(Missing{"port"}) << "|";
  EXPECT_EQ(out.str(), "missing port      |");
}

}  // namespace
