/*
 * Writes newly wrapped errors over whatever the caller's AnyError held, and searches a chain for
 * the Clash private to this unit.
 */
#include <string>

#include "error_chain/find_in_chain.hpp"
#include "error_chain/wrap.hpp"
#include "field_errors.hpp"
#include "interface.hpp"

namespace {

struct Clash {
  int value = 0;
  [[nodiscard]] std::string Error() const { return "clash " + std::to_string(value); }
};

}  // namespace

void make_wrapped_record(error_chain::AnyError* out) {
  *out = error_chain::wrap("made elsewhere: %w", field_errors::CustomError{"Test1"});
}

// The bare %w adds a layer but no text, so the message stays "clash 1".
void make_clash(error_chain::AnyError* out) { *out = error_chain::wrap("%w", Clash{1}); }

bool maker_finds_its_clash(const error_chain::AnyError* error) {
  return error_chain::first_in_chain<Clash>(*error) != nullptr;
}
