#include "console.hpp"

#include <csignal>
#include <cstdio>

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

}  // namespace

void write(std::string_view bytes) noexcept {
  ignore_broken_pipe();
  static_cast<void>(std::fwrite(bytes.data(), 1, bytes.size(), stdout));
}

void write_line(std::string_view line) noexcept {
  write(line);
  end_line();
}

void end_line() noexcept { write("\n"); }

}  // namespace console
