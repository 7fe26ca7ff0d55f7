// Expects: format_flag_hash_is_not_supported
// SPDX-License-Identifier: BSL-1.0

#include "case.hpp"

int main() { return error_chain::format("%#x", 3).empty() ? 1 : 0; }
