// Expects: format_precision_needs_a_digit_after_its_point
// SPDX-License-Identifier: BSL-1.0

#include "case.hpp"

int main() { return error_chain::format("%.f", 1.5).empty() ? 1 : 0; }
