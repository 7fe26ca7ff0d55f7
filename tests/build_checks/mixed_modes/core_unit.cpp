// SPDX-License-Identifier: BSL-1.0
// The unit of the mixed program that links the compiled core (see
// header_only_unit.cpp). Exits with 0 when both units tell the same of every
// error, whichever unit made it, and on whichever thread it is dropped.

#include <cstdio>
#include <string>
#include <thread>

#include "error_chain/render.hpp"
#include "error_chain/result.hpp"
#include "error_chain/trace.hpp"
#include "error_chain/wrap.hpp"
#include "mixed_program.hpp"

namespace {

error_chain::Result<int> read_settings() {
  ERROR_CHAIN_TRY_ASSIGN(const int port, header_only_unit::read_port());
  return port;
}

// Whether both units tell the same of `error`, and what they should.
bool both_tell(const error_chain::AnyError& error, const std::string& message) {
  const std::string render = error_chain::render(error);
  const bool same = error.Error() == message && header_only_unit::message_of(error) == message &&
                    header_only_unit::render_of(error) == render &&
                    render.find("passed up at") != std::string::npos &&
                    error_chain::first_in_chain<Missing>(error) != nullptr &&
                    header_only_unit::holds_missing(error);
  if (!same) {
    static_cast<void>(std::fputs(("the units disagree on:\n" + render).c_str(), stderr));
  }
  return same;
}

}  // namespace

int main() {
  bool agreed = true;
  // Several rounds, so that a block one unit gave back is taken by the other.
  for (int round = 0; round < 3; ++round) {
    error_chain::Result<int> settings = read_settings().wrap_error("reading %s: %w", "settings");
    agreed = agreed && both_tell(settings.error(), "reading settings: missing port");
    const error_chain::AnyError wrapped = error_chain::wrap("starting: %w", settings.error());
    agreed = agreed && both_tell(wrapped, "starting: reading settings: missing port");
    // Dropped on another thread, which has made no error of its own.
    std::thread([dropped = wrapped] { static_cast<void>(dropped); }).join();
  }
  agreed = agreed && header_only_unit::unrecorded_steps() == 0 &&
           error_chain::unrecorded_trace_steps() == 0;
  return agreed ? 0 : 1;
}
