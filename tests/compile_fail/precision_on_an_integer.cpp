// Expects: format_precision_is_for_f_e_and_g_only
// SPDX-License-Identifier: BSL-1.0

#include "case.hpp"

int main() { return error_chain::format("%.3d", 3).empty() ? 1 : 0; }
