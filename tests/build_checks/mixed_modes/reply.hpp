// SPDX-License-Identifier: BSL-1.0
// A struct that holds a Result as a member. A function that returns it names
// no Result in its signature, so the names that the two modes give Result
// cannot keep units of both from linking it.
#pragma once

#include "error_chain/result.hpp"

struct Reply {
  error_chain::Result<int> value;
  int tag;
};

Reply get_reply();
