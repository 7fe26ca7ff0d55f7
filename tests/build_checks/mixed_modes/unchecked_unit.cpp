// SPDX-License-Identifier: BSL-1.0
// Built without the checked mode, and calls a function of a unit built with
// it: linking must fail rather than give one Result two layouts.
#include "error_chain/result.hpp"

error_chain::Result<int> answer();

int main() { return answer().has_value() ? 0 : 1; }
