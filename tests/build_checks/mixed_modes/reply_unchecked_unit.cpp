// SPDX-License-Identifier: BSL-1.0
// Built without the checked mode, and reads a Reply that a unit built with it
// returns. Were they linked, it would read the members of the other layout.
#include "reply.hpp"

int main() {
  const Reply reply = get_reply();
  return reply.value.has_value() && reply.tag == 7 ? 0 : 1;
}
