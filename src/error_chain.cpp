// SPDX-License-Identifier: BSL-1.0
// The compiled core of the error layer: the machinery that does not depend on
// the user's types, compiled once here rather than in every unit that uses
// the layer. Its definitions are the headers under detail/core/, which the
// public headers include themselves where `ERROR_CHAIN_HEADER_ONLY` is
// defined.
#define ERROR_CHAIN_DETAIL_BUILDING_CORE

#include "error_chain/detail/core/blocks.hpp"
#include "error_chain/detail/core/exception.hpp"
#include "error_chain/detail/core/format.hpp"
#include "error_chain/detail/core/join.hpp"
#include "error_chain/detail/core/messages.hpp"
#include "error_chain/detail/core/node.hpp"
#include "error_chain/detail/core/render.hpp"
#include "error_chain/detail/core/system_error.hpp"
#include "error_chain/detail/core/trace.hpp"
#include "error_chain/detail/core/trace_steps.hpp"
#include "error_chain/detail/core/tree_walk.hpp"
#include "error_chain/detail/core/wrap.hpp"
