// Expects: format_flag_plus_is_not_supported
// SPDX-License-Identifier: BSL-1.0

#include "case.hpp"

int main() { return error_chain::format("%+d", 3).empty() ? 1 : 0; }
