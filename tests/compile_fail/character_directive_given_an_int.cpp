// Expects: format_directive_c_needs_a_char_operand
// SPDX-License-Identifier: BSL-1.0

#include "case.hpp"

int main() { return error_chain::format("%c", 65).empty() ? 1 : 0; }
