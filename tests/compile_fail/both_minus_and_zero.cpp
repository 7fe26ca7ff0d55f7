// Expects: format_flags_minus_and_zero_contradict_each_other
// SPDX-License-Identifier: BSL-1.0

#include "case.hpp"

int main() { return error_chain::format("%-05d", 3).empty() ? 1 : 0; }
