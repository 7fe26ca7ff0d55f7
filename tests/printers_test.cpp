// SPDX-License-Identifier: BSL-1.0
// Errors and results as text in streams, and in {fmt} and spdlog where
// they are found.

#include <gtest/gtest.h>

#include <iomanip>
#include <sstream>
#include <string>

#include "error_chain/any_error.hpp"
#include "error_chain/gtest.hpp"
#include "error_chain/ostream.hpp"
#include "error_chain/render.hpp"
#include "error_chain/result.hpp"
#include "error_chain/wrap.hpp"

#if ERROR_CHAIN_TEST_FMT
#include <fmt/format.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <memory>

#include "error_chain/fmt.hpp"
#endif

namespace {

using error_chain::AnyError;
using error_chain::Result;

struct Missing {
  std::string field;
  [[nodiscard]] std::string Error() const { return "missing " + field; }
};

// `%s` takes "a.toml" and `%w` the message of the wrapped error, which gives "loading a.toml:
// missing port", the text expected throughout the tests below.
AnyError sample() { return error_chain::wrap("loading %s: %w", "a.toml", Missing{"port"}); }

// A new stream for each value keeps width and flags from carrying over between checks.
template <class Value>
std::string streamed(const Value& value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

TEST(Ostream, WritesTheMessageOrTheValue) {
  EXPECT_EQ(streamed(sample()), "loading a.toml: missing port");
  EXPECT_EQ(streamed(AnyError()), "");
  EXPECT_EQ(streamed(Result<int>(42)), "42");
  // A failed result prints its error's message just as the bare error does, with nothing to mark
  // it as a result.
  EXPECT_EQ(streamed(Result<int>(sample())), "loading a.toml: missing port");
  EXPECT_EQ(streamed(Result<void>()), "success");
  EXPECT_EQ(streamed(Result<void>(Missing{"x"})), "missing x");
}

TEST(Ostream, HonoursTheStreamsWidth) {
  std::ostringstream out;
  // The whole message must be padded as one piece: 12 characters and 6 spaces make 18. If its
  // parts were written to the stream one by one, the first would use up the width.
  out << std::setw(18) << std::left << AnyError(Missing{"port"}) << "|";
  EXPECT_EQ(out.str(), "missing port      |");
}

#if ERROR_CHAIN_TEST_FMT
// `{}` gives the message or value and `{:r}` the render, for a bare error and for a failed result
// alike. The brackets around the empty error show that it adds no text at all.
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

// `fmt::runtime` puts off the check of the format string until the call; where {fmt} checks
// literals at compile time, a bad one would stop the build instead of throwing. "{:rr}" shows that
// nothing may follow a valid `r`.
TEST(Fmt, RefusesAnUnknownSpecifier) {
  EXPECT_THROW(static_cast<void>(fmt::format(fmt::runtime("{:x}"), sample())), fmt::format_error);
  EXPECT_THROW(static_cast<void>(fmt::format(fmt::runtime("{:rr}"), sample())), fmt::format_error);
}

TEST(Spdlog, LogsAnErrorsMessage) {
  std::ostringstream out;
  // The sink keeps a reference to `out`, so the stream has to be declared first and outlive both
  // sink and logger.
  auto sink = std::make_shared<spdlog::sinks::ostream_sink_st>(out);
  spdlog::logger logger("test", sink);
  // Keeps only the level and the message, since the default pattern adds a time that would change
  // with each run. spdlog spells the level of `warn` as "warning", hence the second expected line.
  logger.set_pattern("%l %v");
  logger.error("sync failed: {}", sample());
  logger.warn("{}", Result<int>(3));
  EXPECT_EQ(out.str(), "error sync failed: loading a.toml: missing port\nwarning 3\n");
}
#endif

}  // namespace
