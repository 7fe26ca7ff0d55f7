// Wrapping: a new error around an existing one.
//
// `wrap` builds an error whose message is a format with the operand's message
// in place of its `%w` directive, and whose cause is the operand. A record or
// other plain error value is copied into the new error; an `AnyError` is
// shared, so the new error's cause is the very object the operand held. Either
// way the chain is fixed once built: reassigning the variables it was built
// from afterwards changes nothing in it.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "errors/any_error.hpp"
#include "text/format.hpp"

namespace errors {

// A format literal holding exactly one `%w` directive, checked at compile time.
using WrapFormat = text::Format<'w'>;

// A new error: `format` filled with the operand's message, and the operand as
// its single cause. Wrapping no error gives an error without a cause.
template <error Operand>
[[nodiscard]] AnyError wrap(WrapFormat format, Operand operand);

// ---------------------------------------------------------------------------

namespace detail {

// A wrapped error. The operand's message is taken once, when the error is
// built, and kept; a plain-value cause is held inline, so that the copy of a
// record needs no allocation of its own.
template <class Operand>
class WrapNode final : public Node {
  static constexpr bool shares_cause = std::is_same_v<Operand, AnyError>;

 public:
  WrapNode(WrapFormat format, std::string operand_message, Operand operand)
      : Node(type_id<WrapNode>(), cause_of(operand)),
        format_(format),
        operand_message_(std::move(operand_message)),
        cause_(std::move(operand)) {}

  [[nodiscard]] std::string message() const override {
    std::string out;
    text::append_formatted(out, format_, operand_message_);
    return out;
  }

 private:
  [[nodiscard]] const Node* cause_of(const Operand& operand) const noexcept {
    if constexpr (shares_cause) {
      return NodeAccess::node(operand);
    } else {
      return &cause_;
    }
  }

  WrapFormat format_;
  std::string operand_message_;
  std::conditional_t<shares_cause, AnyError, ValueNode<Operand>> cause_;
};

}  // namespace detail

template <error Operand>
AnyError wrap(WrapFormat format, Operand operand) {
  std::string operand_message = operand.Error();
  return detail::NodeAccess::make(std::make_shared<const detail::WrapNode<Operand>>(
      format, std::move(operand_message), std::move(operand)));
}

}  // namespace errors
