/*
 * Searches the chain of a given error for one type per function, dereferencing the pointer
 * unchecked, so it must not be null.
 */
#include <string>

#include "error_chain/find_in_chain.hpp"
#include "field_errors.hpp"
#include "interface.hpp"

namespace {

struct Clash {
  int value = 0;
  [[nodiscard]] std::string Error() const { return "clash " + std::to_string(value); }
};

}  // namespace

bool finds_record(const error_chain::AnyError* error) {
  field_errors::CustomError record;
  // Comparing the field shows that the search filled the record, not merely reported a match.
  return error_chain::find_in_chain(*error, record) && record.fieldName == "Test1";
}

bool finds_twin(const error_chain::AnyError* error) {
  return error_chain::first_in_chain<field_errors::CustomError2>(*error) != nullptr;
}

bool finder_finds_its_clash(const error_chain::AnyError* error) {
  return error_chain::first_in_chain<Clash>(*error) != nullptr;
}
