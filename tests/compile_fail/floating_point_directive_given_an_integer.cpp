// Expects: format_directive_f_e_or_g_needs_a_float_or_double_operand
// SPDX-License-Identifier: BSL-1.0

#include "case.hpp"

int main() { return error_chain::format("%f", 3).empty() ? 1 : 0; }
