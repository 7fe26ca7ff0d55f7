// Expects: format_operand_is_a_null_pointer_literal
// SPDX-License-Identifier: BSL-1.0

#include "case.hpp"

int main() { return error_chain::format("%s", nullptr).empty() ? 1 : 0; }
