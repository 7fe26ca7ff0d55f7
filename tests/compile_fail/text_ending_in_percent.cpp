// Expects: format_has_a_stray_percent_sign
// SPDX-License-Identifier: BSL-1.0

#include "case.hpp"

int main() { return error_chain::format("%s %", "it").empty() ? 1 : 0; }
