// SPDX-License-Identifier: BSL-1.0
// The compiled core: exceptions into errors (exception.hpp). A core built
// without exceptions holds none of this, as exception.hpp then declares
// nothing.
#pragma once

#include "error_chain/detail/config.hpp"
#include "error_chain/detail/core/defined_once.hpp"

#if ERROR_CHAIN_DETAIL_EXCEPTIONS

#include <exception>
#include <future>
#include <string>
#include <system_error>
#include <utility>

#include "error_chain/any_error.hpp"
#include "error_chain/error_exception.hpp"
#include "error_chain/exception.hpp"
#include "error_chain/source_location.hpp"
#include "error_chain/system_error.hpp"

// Defined once in the library, or inline where the headers include them
// (defined_once.hpp).
// NOLINTBEGIN(misc-definitions-in-headers)
namespace error_chain {

ExceptionError::ExceptionError(std::exception_ptr exception) : exception_(std::move(exception)) {
  if (!exception_) {
    message_ = "no exception was being handled";
    return;
  }
  try {
    std::rethrow_exception(exception_);
  } catch (const std::system_error& caught) {
    message_ = caught.what();
    code_ = AnyError(SystemError(caught.code()), SourceLocation());
  } catch (const std::future_error& caught) {
    message_ = caught.what();
    code_ = AnyError(SystemError(caught.code()), SourceLocation());
  } catch (const ErrorException& caught) {
    message_ =
        caught.error() ? caught.what() : "an error_chain::ErrorException that carries no error";
  } catch (const std::exception& caught) {
    message_ = caught.what();
  } catch (...) {
    message_ = "an exception of a type not derived from std::exception";
  }
}

void ExceptionError::rethrow() const {
  if (!exception_) {
    throw std::bad_exception();
  }
  std::rethrow_exception(exception_);
}

AnyError current_exception(SourceLocation where) {
  std::exception_ptr exception = std::current_exception();
  if (exception) {
    try {
      std::rethrow_exception(exception);
    } catch (const ErrorException& caught) {
      if (caught.error()) {
        return caught.error();
      }
    } catch (...) {  // NOLINT(bugprone-empty-catch): any other exception is kept below
    }
  }
  return {ExceptionError(std::move(exception)), where};
}

}  // namespace error_chain
// NOLINTEND(misc-definitions-in-headers)

#endif
