// Expects: format_directive_not_supported.*'n'
// SPDX-License-Identifier: BSL-1.0

#include "case.hpp"

int main() { return error_chain::format("%n", 3).empty() ? 1 : 0; }
