// SPDX-License-Identifier: BSL-1.0
// What the layer asks of a user's error types, and what it guarantees them:
// a chain holds its own reference to the cause it saw, context is read before
// a value is moved, over-aligned types keep their alignment, and members that
// the layer reads by name work in every spelling it accepts.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "error_chain/any_error.hpp"
#include "error_chain/find_in_chain.hpp"
#include "error_chain/format.hpp"
#include "error_chain/gtest.hpp"
#include "error_chain/join.hpp"
#include "error_chain/render.hpp"
#include "error_chain/wrap.hpp"
#include "field_errors.hpp"

namespace {

using error_chain::AnyError;
using error_chain::find_in_chain;
using error_chain::first_in_chain;
using error_chain::wrap;
using field_errors::CustomError;

struct NotFound {
  std::string path;
  [[nodiscard]] std::string Error() const { return path + ": no such file"; }
};

// What failed last, which a retry names as its cause without owning it.
AnyError last_failure;  // NOLINT(*-avoid-non-const-global-variables)

struct Retry {
  const AnyError* failure = &last_failure;
  [[nodiscard]] std::string Error() const { return failure != nullptr ? "retry" : "no retry"; }
  [[nodiscard]] const AnyError& cause() const { return *failure; }
};

TEST(UserCauses, TheChainHoldsTheCauseItSawWhateverOwnsIt) {
  last_failure = NotFound{"a.txt"};
  const AnyError retry = Retry{};
  const AnyError seen = last_failure;
  last_failure = AnyError();
  ASSERT_NE(first_in_chain<NotFound>(retry), nullptr);
  EXPECT_EQ(first_in_chain<NotFound>(retry)->path, "a.txt");
  EXPECT_EQ(retry.cause(), seen);
  EXPECT_EQ(retry.Error(), "retry");
}

// Makes a new error each time it is asked for its cause.
struct FreshCause {
  int* asked;  // how many times the cause was asked for
  std::string path = "b.txt";
  [[nodiscard]] std::string Error() const { return "fresh: " + NotFound{path}.Error(); }
  [[nodiscard]] AnyError cause() const {
    ++*asked;
    return NotFound{path};
  }
};

TEST(UserCauses, ACauseReturnedByValueIsAskedForOnceAndKept) {
  int asked = 0;
  const AnyError fresh = wrap("outer %w", FreshCause{&asked});
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(fresh.Error(), "outer fresh: b.txt: no such file");
  ASSERT_NE(first_in_chain<NotFound>(fresh), nullptr);
  // Reading the chain follows the cause it kept, never asking again.
  const AnyError kept = fresh.cause().cause();
  EXPECT_EQ(fresh.cause().cause(), kept);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(first_in_chain<const NotFound>(fresh), first_in_chain<NotFound>(fresh));
}

// A message built around its cause's: the chain keeps only its own part.
struct FileError {
  std::string operation;
  AnyError reason;
  [[nodiscard]] std::string Error() const { return operation + ": " + reason.Error(); }
  [[nodiscard]] const AnyError& cause() const { return reason; }
};

TEST(UserCauses, AMessageEndingWithItsCausesKeepsItsOwnPart) {
  AnyError chain = NotFound{"c.txt"};
  for (int layer = 0; layer < 3; ++layer) {
    chain = wrap("w%d %w", layer, FileError{"open", chain});
  }
  EXPECT_EQ(chain.Error(), "w2 open: w1 open: w0 open: c.txt: no such file");
  const std::string rendered = error_chain::render(chain);
  EXPECT_NE(rendered.find("\nopen: %w at "), std::string::npos) << rendered;
  // A message that does not end with its cause's is kept whole.
  const AnyError reordered = FileError{"", NotFound{"d.txt"}};
  EXPECT_EQ(reordered.Error(), ": d.txt: no such file");
}

TEST(Wrap, ReadsItsContextBeforeItMovesTheValue) {
  NotFound missing{"a.txt"};
  const AnyError opened = wrap("open %s: %w", missing.path, std::move(missing));
  EXPECT_EQ(opened.Error(), "open a.txt: a.txt: no such file");
  std::string long_path(100, 'p');
  NotFound far{long_path};
  const AnyError far_opened =
      wrap("%w (was %s)", std::move(far), far.path);  // NOLINT(*-use-after-move)
  EXPECT_EQ(far_opened.Error(), long_path + ": no such file (was " + long_path + ")");
}

TEST(Format, ANullTextPointerWritesNull) {
  const char* nothing = nullptr;
  EXPECT_EQ(error_chain::format("[%s]", nothing), "[(null)]");
  EXPECT_EQ(wrap("%s: %w", nothing, NotFound{"e"}).Error(), "(null): e: no such file");
}

// A message returned as a C string is read where it stands; a null one reads
// as a format writes it, never as a crash.
struct CStringMessage {
  const char* text;
  [[nodiscard]] const char* Error() const noexcept { return text; }
};

TEST(UserTypes, AMessageReturnedAsACStringIsReadAndANullOneWritesNull) {
  EXPECT_EQ(AnyError(CStringMessage{"plain"}).Error(), "plain");
  EXPECT_EQ(wrap("[%w]", CStringMessage{nullptr}).Error(), "[(null)]");
}

struct alignas(64) Aligned {
  std::uint8_t code = 0;
  [[nodiscard]] std::string Error() const { return "aligned " + std::to_string(code); }
};

bool at_its_alignment(const void* address) {
  return reinterpret_cast<std::uintptr_t>(address) % 64 == 0;  // NOLINT(*-reinterpret-cast)
}

// Checks that `error` holds an `Aligned` with `code`, found in place and by
// copy, in place at its alignment.
void check_aligned(const AnyError& error, int code) {
  const auto* found = first_in_chain<Aligned>(error);
  ASSERT_NE(found, nullptr);
  EXPECT_TRUE(at_its_alignment(found));
  EXPECT_EQ(found->code, code);
  Aligned copy;
  EXPECT_TRUE(find_in_chain(error, copy));
  EXPECT_EQ(copy.code, code);
}

TEST(OverAligned, ErrorsAreHeldWrappedAndFoundAtTheirAlignment) {
  const AnyError held = Aligned{1};
  const AnyError wrapped = wrap("ctx %s: %w", std::string(40, 'c'), Aligned{2});
  const AnyError shared = wrap("up %w", wrapped);
  check_aligned(held, 1);
  check_aligned(wrapped, 2);
  check_aligned(shared, 2);
  EXPECT_EQ(shared.Error(), "up ctx " + std::string(40, 'c') + ": aligned 2");
}

// Its sameness test takes any error, and so is asked about every one.
struct SameByField {
  std::string field;
  [[nodiscard]] std::string Error() const { return field; }
  template <class Other>
  [[nodiscard]] bool Is(const Other& other) const {
    return other.Error() == field;
  }
};

TEST(UserSameness, ATemplateSamenessTestIsAsked) {
  const AnyError chain = wrap("top %w", SameByField{"x"});
  EXPECT_FALSE(error_chain::is_in_chain(chain, CustomError{"ignored"}));
  EXPECT_TRUE(error_chain::is_in_chain(chain, SameByField{"x"}));
}

// A handle whose unary `operator&` answers for what it stands for, as the
// smart handles of some C and COM APIs do, rather than with its own address.
struct Handle {
  int id = 0;
  [[nodiscard]] std::string Error() const { return "handle " + std::to_string(id); }
  // NOLINTNEXTLINE(google-runtime-operator): the point of it
  const Handle* operator&() const { return nullptr; }
};

// Checks that `chain` holds the `Handle` that `alone` is, found in place, by
// copy and by the matchers.
void check_handle_found(const AnyError& chain, const AnyError& alone) {
  Handle copy;
  EXPECT_TRUE(find_in_chain(chain, copy));
  EXPECT_EQ(copy.id, 7);
  EXPECT_THAT(chain, error_chain::HasErrorOfType<Handle>(testing::Field(&Handle::id, 7)));
  const auto* found = first_in_chain<Handle>(chain);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->id, 7);
  // Every chain shares the one error, so it is found at the one address.
  EXPECT_EQ(found, first_in_chain<Handle>(alone));
}

TEST(UserAddresses, AnErrorThatOverloadsAddressOfIsFoundAtItsOwnAddress) {
  const AnyError alone = Handle{7};
  check_handle_found(alone, alone);
  check_handle_found(wrap("closing: %w", alone), alone);
  check_handle_found(error_chain::join(NotFound{"a.txt"}, wrap("again: %w", alone)), alone);
}

// A writer whose unary `operator&` answers with another writer, which
// writes elsewhere.
struct HandleWriter {
  std::string* out;
  void operator()(std::string_view piece) const { out->append(piece); }
  static std::string& written_elsewhere() {
    static std::string written;
    return written;
  }
  // NOLINTNEXTLINE(google-runtime-operator): the point of it
  HandleWriter* operator&() {
    static HandleWriter other{std::addressof(written_elsewhere())};
    return std::addressof(other);
  }
};

TEST(UserAddresses, AWriterThatOverloadsAddressOfIsTheOneWrittenTo) {
  std::string out;
  HandleWriter writer{&out};
  error_chain::for_each_piece(writer, "line %d: %s", 3, "bad");
  EXPECT_EQ(out, "line 3: bad");
  EXPECT_EQ(HandleWriter::written_elsewhere(), "");
}

}  // namespace
