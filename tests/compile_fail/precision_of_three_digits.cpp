// Expects: format_precision_is_at_most_99
// SPDX-License-Identifier: BSL-1.0

#include "case.hpp"

int main() { return error_chain::format("%.100f", 1.5).empty() ? 1 : 0; }
