// SPDX-License-Identifier: BSL-1.0
// Runs the built program as a separate process and checks what it writes and
// how it ends, with standard output in each state it may find it in.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

namespace {

enum class Output { pipe, full_device, closed, reader_gone };

const char* name_of(Output output) {
  switch (output) {
    case Output::pipe:
      return "Pipe";
    case Output::full_device:
      return "FullDevice";
    case Output::closed:
      return "Closed";
    case Output::reader_gone:
      return "ReaderGone";
  }
  return "Unknown";
}

void PrintTo(Output output, std::ostream* stream) { *stream << name_of(output); }

struct Outcome {
  bool exited = false;
  int status = -1;
  std::string out;
  std::string err;
};

std::string read_all(int fd) {
  std::string text;
  std::array<char, 4096> buffer{};
  for (ssize_t got = 0; (got = ::read(fd, buffer.data(), buffer.size())) > 0;) {
    text.append(buffer.data(), static_cast<std::size_t>(got));
  }
  ::close(fd);
  return text;
}

// The report the program must write, byte for byte.
std::string expected_report() {
  std::ifstream file(EXPECTED_REPORT, std::ios::binary);
  EXPECT_TRUE(file) << EXPECTED_REPORT;
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Runs the program with its standard output set up as `output`.
Outcome run_program(Output output) {
  std::array<int, 2> out_pipe{};
  std::array<int, 2> err_pipe{};
  if (::pipe(out_pipe.data()) != 0 || ::pipe(err_pipe.data()) != 0) {
    ADD_FAILURE() << "pipe failed";
    return {};
  }
  if (output == Output::reader_gone) {
    ::close(out_pipe[0]);
  }
  std::string program = DEMO_PROGRAM;
  const std::array<char*, 2> arguments{program.data(), nullptr};
  const pid_t child = ::fork();
  if (child == 0) {
    // The parent may ignore the broken-pipe signal, and an ignored signal stays
    // ignored across exec: restore the default so that the program's own
    // handling is what is tested.
    static_cast<void>(std::signal(SIGPIPE, SIG_DFL));
    ::dup2(err_pipe[1], STDERR_FILENO);
    switch (output) {
      case Output::pipe:
      case Output::reader_gone:
        ::dup2(out_pipe[1], STDOUT_FILENO);
        break;
      case Output::full_device:
        // Reopens standard output in place: there is no new resource to own.
        // NOLINTNEXTLINE(cppcoreguidelines-owning-memory)
        if (std::freopen("/dev/full", "w", stdout) == nullptr) {
          ::_exit(126);
        }
        break;
      case Output::closed:
        ::close(STDOUT_FILENO);
        break;
    }
    ::execv(program.c_str(), arguments.data());
    ::_exit(127);
  }
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  Outcome run;
  if (output != Output::reader_gone) {
    run.out = read_all(out_pipe[0]);
  }
  run.err = read_all(err_pipe[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  run.exited = WIFEXITED(status);
  run.status = run.exited ? WEXITSTATUS(status) : WTERMSIG(status);
  return run;
}

TEST(Program, WritesTheSixLineReport) {
  const Outcome run = run_program(Output::pipe);
  EXPECT_TRUE(run.exited);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, expected_report());
  EXPECT_EQ(run.err, "");
}

class ProgramWithFailingOutput : public testing::TestWithParam<Output> {};

TEST_P(ProgramWithFailingOutput, IgnoresTheFailureAndExitsWithZero) {
  const Outcome run = run_program(GetParam());
  EXPECT_TRUE(run.exited) << "ended by signal " << run.status;
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
}

INSTANTIATE_TEST_SUITE_P(Outputs, ProgramWithFailingOutput,
                         testing::Values(Output::full_device, Output::closed, Output::reader_gone),
                         [](const testing::TestParamInfo<Output>& info) {
                           return name_of(info.param);
                         });

}  // namespace
