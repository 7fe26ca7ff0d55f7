// Expects: format_operand_is_a_long_double_convert_it_to_double
// SPDX-License-Identifier: BSL-1.0

#include "case.hpp"

int main() { return error_chain::format("%f", 1.5L).empty() ? 1 : 0; }
