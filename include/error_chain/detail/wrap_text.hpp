// SPDX-License-Identifier: BSL-1.0
// A wrap's text, and the wrap of an error that already exists: what
// `Result::wrap_error` needs of wrapping, apart from wrap.hpp's `wrap`.
#pragma once

#include <cstddef>
#include <string_view>

#include "error_chain/detail/config.hpp"
#include "error_chain/detail/node_memory.hpp"
#include "error_chain/format.hpp"
#include "error_chain/source_location.hpp"

namespace error_chain {
class AnyError;
}  // namespace error_chain

namespace error_chain::detail {

// A wrap's own text: what it writes before its cause's message and after it.
struct WrapPieces {
  std::string_view before_cause;
  std::string_view after_cause;
};

// A wrap's format with its operands' texts: what the wrap writes.
class WrapText {
 public:
  // Reads `format`, which must outlive it.
  WrapText(const WrapFormatParts& format, OperandTextList operands) noexcept
      : format_(format), operands_(operands) {}

  // Where the wrap was made.
  [[nodiscard]] SourceLocation where() const noexcept { return format_.where; }

  // How many bytes of its own text the wrap must keep. A plain format's text
  // is a static literal, which the wrap points into instead.
  [[nodiscard]] std::size_t own_bytes() const noexcept {
    if (format_.plain) {
      return 0;
    }
    const std::size_t size = formatted_size(format_.plan.literal_bytes, operands_);
    // Only a format that is read again can have widths.
    if (!format_.plan.complete) [[unlikely]] {
      return size + fill_size(format_.text, format_.cause_takes_operand, operands_);
    }
    return size;
  }

  // The texts written before the cause's message and after it: in the format
  // itself when it is plain, else written at `out`, `own_bytes()` long. This
  // reads the operands, so it comes before any of them is moved.
  [[nodiscard]] ERROR_CHAIN_DETAIL_CORE WrapPieces place(char* out) const;

  // Gives `sink` the pieces of a format with several `%w`, which it marks
  // through `at_cause`, and gives it back.
  template <class Sink>
  [[nodiscard]] Sink write(Sink sink) const {
    if (format_.plan.complete) {
      return write_each([this](auto& writer) { format_.plan.for_each(writer); }, sink);
    }
    return write_each([this](auto& writer) { for_each_directive(format_.text, writer); }, sink);
  }

 private:
  // Writes pieces one after another, and marks where the cause's message
  // goes.
  struct PlacingSink {
    char* out;
    char* cause_out;
    void write(std::string_view piece) noexcept {
      copy_piece(out, piece);
      out += piece.size();  // NOLINT(*-pointer-arithmetic)
    }
    void at_cause() noexcept { cause_out = out; }
  };

  // Writes the pieces at `out`, `give_directives(writer)` handing the
  // format's directives to the writer.
  template <class GiveDirectives>
  [[nodiscard]] WrapPieces place_each(const GiveDirectives& give_directives, char* out) const {
    const PlacingSink placed = write_each(give_directives, PlacingSink{out, out});
    return {{out, static_cast<std::size_t>(placed.cause_out - out)},
            {placed.cause_out, static_cast<std::size_t>(placed.out - placed.cause_out)}};
  }

  // Gives `sink` the pieces, `give_directives(writer)` handing the format's
  // directives to the writer, and gives it back.
  template <class GiveDirectives, class Sink>
  [[nodiscard]] Sink write_each(const GiveDirectives& give_directives, Sink sink) const {
    PieceWriter writer(format_.text, operands_, format_.cause_takes_operand, sink);
    give_directives(writer);
    return writer.finish();
  }

  // For formats too long, or with too many directives, to plan: rarer, and
  // kept out of the common path.
  [[nodiscard]] ERROR_CHAIN_DETAIL_NOINLINE ERROR_CHAIN_DETAIL_CORE WrapPieces
  place_reading_format(char* out) const;

  const WrapFormatParts& format_;
  OperandTextList operands_;
};

// Wraps an error that already exists, taking over the caller's handle to
// it: in the room its allocation has to spare when that handle is the only
// one and the room suffices. A wrap that fails leaves `cause` as it was.
ERROR_CHAIN_DETAIL_CORE AnyError wrap_shared(AnyError&& cause, const WrapText& text);

// The same, sharing `cause` with the caller.
ERROR_CHAIN_DETAIL_CORE AnyError wrap_shared(const AnyError& cause, const WrapText& text);

}  // namespace error_chain::detail

// The core's definitions of the wrap need the wrap's node, which wrap.hpp
// declares, and include them.
#if ERROR_CHAIN_DETAIL_HEADER_ONLY
#include "error_chain/wrap.hpp"
#endif
