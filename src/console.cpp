// SPDX-License-Identifier: BSL-1.0
#include "console.hpp"

#include <csignal>
#include <cstdio>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace console {
namespace {

// A reader that has gone away must not end the process: with the broken-pipe
// signal ignored, such a write merely fails, like any other failed write.
void ignore_broken_pipe() noexcept {
#ifdef SIGPIPE
  static const bool ignored = std::signal(SIGPIPE, SIG_IGN) != SIG_ERR;
  static_cast<void>(ignored);
#endif
}

// The report is the same bytes everywhere: on Windows, standard output in
// text mode would write each line feed as a carriage return and a line feed.
void write_bytes_as_they_are() noexcept {
#ifdef _WIN32
  static const bool binary = _setmode(_fileno(stdout), _O_BINARY) != -1;
  static_cast<void>(binary);
#endif
}

}  // namespace

void write(std::string_view bytes) noexcept {
  ignore_broken_pipe();
  write_bytes_as_they_are();
  static_cast<void>(std::fwrite(bytes.data(), 1, bytes.size(), stdout));
}

void write_line(std::string_view line) noexcept {
  write(line);
  end_line();
}

void end_line() noexcept { write("\n"); }

}  // namespace console
