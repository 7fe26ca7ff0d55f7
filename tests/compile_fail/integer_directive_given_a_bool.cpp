// Expects: format_directive_d_needs_an_integer_operand
// SPDX-License-Identifier: BSL-1.0

#include "case.hpp"

int main() { return error_chain::format("%d", true).empty() ? 1 : 0; }
