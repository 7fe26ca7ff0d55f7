// Expects: format_escape_takes_no_flag_width_or_precision
// SPDX-License-Identifier: BSL-1.0

#include "case.hpp"

int main() { return error_chain::format("%5%").empty() ? 1 : 0; }
