// Expects: format_directive_needs_no_length_modifier_d_takes_any_integer
// SPDX-License-Identifier: BSL-1.0

#include "case.hpp"

int main() { return error_chain::format("%ld", 3L).empty() ? 1 : 0; }
