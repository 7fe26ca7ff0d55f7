// Expects: format_directive_s_needs_a_text_operand
// SPDX-License-Identifier: BSL-1.0

#include "case.hpp"

int main() { return error_chain::format("%s", 'c').empty() ? 1 : 0; }
