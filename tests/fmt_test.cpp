// SPDX-License-Identifier: BSL-1.0
// Errors and results in {fmt} and spdlog, where both are found: the message
// or the render, and a specifier refused.

#include <gtest/gtest.h>

#if ERROR_CHAIN_TEST_FMT
#include <fmt/format.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <memory>
#include <sstream>
#include <string>

#include "error_chain/any_error.hpp"
#include "error_chain/fmt.hpp"
#include "error_chain/render.hpp"
#include "error_chain/result.hpp"
#include "samples.hpp"

namespace {

using error_chain::AnyError;
using error_chain::Result;
using testing_samples::sample;

// Compares what {fmt} writes for an AnyError or a Result with fixed text or with render(), then
// sends the same kinds of value through a spdlog logger into a string stream. An empty AnyError
// formats to no text at all, while a Result gives its value, its error's message, or a fixed word
// when it succeeds with void.
TEST(Fmt, FormatsTheMessageOrTheRender) {
  const AnyError error = sample();
  EXPECT_EQ(fmt::format("{}", error), "loading a.toml: missing port");
  EXPECT_EQ(fmt::format("{:r}", error), error_chain::render(error));
  EXPECT_EQ(fmt::format("[{}]", AnyError()), "[]");
  EXPECT_EQ(fmt::format("{}", Result<int>(7)), "7");
  EXPECT_EQ(fmt::format("{}", Result<std::string>(std::string("text"))), "text");
  EXPECT_EQ(fmt::format("{}", Result<int>(error)), "loading a.toml: missing port");
  EXPECT_EQ(fmt::format("{:r}", Result<int>(error)), error_chain::render(error));
  EXPECT_EQ(fmt::format("{}", Result<void>()), "success");
}

TEST(Fmt, RefusesAnUnknownSpecifier) {
  // fmt::runtime puts off the check of the format string until the call. A plain literal may be
  // checked at compile time, and then there would be no exception to expect.
  EXPECT_THROW(static_cast<void>(fmt::format(fmt::runtime("{:x}"), sample())), fmt::format_error);
  EXPECT_THROW(static_cast<void>(fmt::format(fmt::runtime("{:rr}"), sample())), fmt::format_error);
}

TEST(Spdlog, LogsAnErrorsMessage) {
  std::ostringstream out;
  auto sink = std::make_shared<spdlog::sinks::ostream_sink_st>(out);
  spdlog::logger logger("test", sink);
  // Level and message alone, so that no time stamp makes the logged text differ between runs.
  logger.set_pattern("%l %v");
  logger.error("sync failed: {}", sample());
  logger.warn("{}", Result<int>(3));
  EXPECT_EQ(out.str(), "error sync failed: loading a.toml: missing port\nwarning 3\n");
}

}  // namespace
#endif
