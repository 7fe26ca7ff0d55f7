// Expects: keep_the_chain_in_a_variable
// SPDX-License-Identifier: BSL-1.0

#include "case.hpp"

// A pointer found in this temporary would outlive it, so the search must not compile.
int main() {
  return error_chain::first_in_chain<field_errors::CustomError>(field_errors::CustomError{"t"}) ? 0
                                                                                                : 1;
}
