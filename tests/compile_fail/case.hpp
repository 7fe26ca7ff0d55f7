// SPDX-License-Identifier: BSL-1.0
// What every compile-failure case may use. Each case is a file of its own
// whose first line says what the compiler must answer: `// Expects: ` and a
// regular expression that its diagnostics must match, or `no diagnostic` for
// a case that must build, which shows that the others fail for their own
// lines alone. One more such line may follow, which must match too: the
// compiler's own words on the first, say, and the layer's on the second.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "error_chain/any_error.hpp"
#include "error_chain/find_in_chain.hpp"
#include "error_chain/format.hpp"
#include "error_chain/result.hpp"
#include "error_chain/wrap.hpp"
#include "field_errors.hpp"
