// Expects: keep_the_chain_in_a_variable
// SPDX-License-Identifier: BSL-1.0

#include "case.hpp"
#include "error_chain/attach.hpp"

// Asks for an attachment of a chain that dies with the statement, leaving its pointer dangling.
int main() {
  const field_errors::CustomError record{"Test1"};
  const int* status = error_chain::attachment<int>(error_chain::attach(record, 503));
  return status != nullptr ? 0 : 1;
}
