// SPDX-License-Identifier: BSL-1.0
// Built in the checked mode, linked with reply_unchecked_unit.cpp, which is
// not: the two must not link, although no function's name involves a Result.
#define ERROR_CHAIN_CHECKED
#include "reply.hpp"

Reply get_reply() { return {7, 7}; }
