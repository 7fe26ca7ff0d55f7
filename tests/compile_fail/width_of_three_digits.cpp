// Expects: format_width_is_at_most_99
// SPDX-License-Identifier: BSL-1.0

#include "case.hpp"

int main() { return error_chain::format("%100d", 3).empty() ? 1 : 0; }
