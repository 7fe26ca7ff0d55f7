// SPDX-License-Identifier: BSL-1.0
// Attached values: found nearest first, in search order, by type alone;
// shown by `render`; invisible to every other answer about the error; and
// never changing an error that others hold.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "error_chain/attach.hpp"
#include "error_chain/find_in_chain.hpp"
#include "error_chain/gtest.hpp"
#include "error_chain/join.hpp"
#include "error_chain/render.hpp"
#include "error_chain/result.hpp"
#include "error_chain/wrap.hpp"

namespace {

using error_chain::AnyError;
using error_chain::attach;
using error_chain::attachment;
using error_chain::Result;

struct Field {
  std::string name;
  [[nodiscard]] std::string Error() const { return "missing " + name; }
  [[nodiscard]] bool Is(const AnyError& other) const { return other.Error() == Error(); }
};
struct Status {
  int code;
};
struct RequestId {
  std::string id;
};

// Every answer about an error that an attachment must leave as it was.
struct Answers {
  std::string message;
  std::string found;
  bool is_in_chain;
  bool finds_by_sameness;
  std::string cause_message;

  explicit Answers(const AnyError& error)
      : message(error.Error()),
        found(error_chain::first_in_chain<Field>(error)->name),
        is_in_chain(error_chain::is_in_chain(error, error.cause())),
        finds_by_sameness(error_chain::is_in_chain(error, Field{"port"})),
        cause_message(error.cause().Error()) {}

  void expect_same_as(const Answers& without) const {
    EXPECT_EQ(message, without.message);
    EXPECT_EQ(found, without.found);
    EXPECT_EQ(is_in_chain, without.is_in_chain);
    EXPECT_EQ(finds_by_sameness, without.finds_by_sameness);
    EXPECT_EQ(cause_message, without.cause_message);
  }
};

std::vector<int> statuses_of(const AnyError& error) {
  std::vector<int> codes;
  error_chain::for_each_attachment<Status>(
      error, [&codes](const Status& status) { codes.push_back(status.code); });
  return codes;
}

// Each case attaches to an error, builds the same without attaching, and
// says which statuses are then found, nearest first, and whether what it
// makes is the very error it was given.
struct AttachCase {
  const char* name;
  std::function<AnyError(const AnyError& error)> attaching;
  std::function<AnyError(const AnyError& error)> without;
  std::vector<int> statuses;
  bool same_error;
};

std::vector<AttachCase> attach_cases() {
  return {
      {"one value",
       [](const AnyError& error) { return attach(error, Status{503}); },
       [](const AnyError& error) { return error; },
       {503},
       true},
      {"two of one type, the latest nearest",
       [](const AnyError& error) { return attach(attach(error, Status{500}), Status{503}); },
       [](const AnyError& error) { return error; },
       {503, 500},
       true},
      {"two types",
       [](const AnyError& error) { return attach(attach(error, Status{503}), RequestId{"r-1"}); },
       [](const AnyError& error) { return error; },
       {503},
       true},
      {"on a wrap, and on the error it wraps, the wrap's first",
       [](const AnyError& error) {
         return attach(error_chain::wrap("reading: %w", attach(error, Status{404})), Status{503});
       },
       [](const AnyError& error) { return error_chain::wrap("reading: %w", error); },
       {503, 404},
       false},
      {"on a branch of a join",
       [](const AnyError& error) {
         return error_chain::join(error, attach(AnyError(Field{"host"}), Status{400}));
       },
       [](const AnyError& error) { return error_chain::join(error, Field{"host"}); },
       {400},
       false},
      {"on the error of a Result",
       [](const AnyError& error) { return Result<int>(error).attach(Status{503}).error(); },
       [](const AnyError& error) { return error; },
       {503},
       true},
  };
}

// What an attach to the very error it was given must leave as it was,
// besides the answers that every case compares.
void expect_the_same_error(const AnyError& with, const AnyError& error) {
  EXPECT_EQ(with, error);
  EXPECT_EQ(with.location().line(), error.location().line());
  EXPECT_THAT(with, error_chain::HasMessage("config: missing port"));
  EXPECT_THAT(with, error_chain::HasErrorOfType<Field>(testing::Field(&Field::name, "port")));
}

void expect_attach_case(const AttachCase& attached) {
  const AnyError error = error_chain::wrap("config: %w", Field{"port"});
  const AnyError with = attached.attaching(error);
  EXPECT_EQ(statuses_of(with), attached.statuses);
  ASSERT_NE(attachment<Status>(with), nullptr);
  EXPECT_EQ(attachment<Status>(with)->code, attached.statuses.front());
  Answers(with).expect_same_as(Answers(attached.without(error)));
  if (attached.same_error) {
    expect_the_same_error(with, error);
  }
  // The error attached to is unchanged for its other holders.
  EXPECT_EQ(attachment<Status>(error), nullptr);
  EXPECT_EQ(render(error).find("attached"), std::string::npos);
}

TEST(Attach, IsFoundByTypeNearestFirstAndChangesNoOtherAnswer) {
  for (const AttachCase& attached : attach_cases()) {
    SCOPED_TRACE(attached.name);
    expect_attach_case(attached);
  }
}

// Over a tree, in search order: the join's own attachments, then each
// branch's from the top of the branch down, branches in order.
TEST(Attach, AreVisitedInSearchOrderOverATree) {
  const AnyError first =
      attach(error_chain::wrap("first: %w", attach(AnyError(Field{"a"}), Status{12})), Status{11});
  const AnyError second = attach(AnyError(Field{"b"}), Status{21});
  const AnyError tree = attach(attach(error_chain::join(first, second), Status{2}), Status{1});
  EXPECT_EQ(statuses_of(tree), (std::vector<int>{1, 2, 11, 12, 21}));
  EXPECT_EQ(attachment<Status>(tree)->code, 1);
  EXPECT_EQ(statuses_of(tree.cause()), (std::vector<int>{11, 12}));
}

// A report of every failure that a join holds reads each one's attachments
// through the handle that the visit gives. An error that is a cause twice is
// visited once, at its first place, with what rides on it there; its second
// place, and what rides on that, lead to no later error.
TEST(Attach, RideOnTheHandlesThatAVisitOfEveryErrorGives) {
  const AnyError port = Field{"port"};
  const AnyError tree =
      error_chain::join(attach(AnyError(Field{"host"}), Status{400}), port,
                        attach(port, Status{422}), attach(AnyError(Field{"user"}), Status{401}));
  std::vector<std::pair<std::string, int>> report;
  error_chain::for_each_in_chain<AnyError>(tree, [&report](const AnyError& each) {
    const auto* status = attachment<Status>(each);
    report.emplace_back(each.Error(), status == nullptr ? 0 : status->code);
  });
  // The join's own handle searches its whole tree, and finds the first.
  const std::vector<std::pair<std::string, int>> expected{
      {tree.Error(), 400}, {"missing host", 400}, {"missing port", 0}, {"missing user", 401}};
  EXPECT_EQ(report, expected);
}

TEST(Attach, ToAResultWithAValueOrToNoErrorAttachesNothing) {
  const Result<int> value = 7;
  EXPECT_THAT(value.attach(Status{503}), error_chain::HasValue(7));
  EXPECT_FALSE(attach(AnyError(), Status{503}));
  const Result<void> succeeded;
  EXPECT_TRUE(succeeded.attach(Status{503}).has_value());
}

TEST(Attach, IsNeverTakenForAnErrorOfItsType) {
  // A value of an error type, attached, is no error in the chain.
  const AnyError error = attach(AnyError(Field{"port"}), Field{"host"});
  ASSERT_NE(error_chain::first_in_chain<Field>(error), nullptr);
  EXPECT_EQ(error_chain::first_in_chain<Field>(error)->name, "port");
  EXPECT_EQ(attachment<Field>(error)->name, "host");
  const AnyError plain = Field{"port"};
  EXPECT_EQ(attachment<Field>(plain), nullptr);
  std::vector<std::string> errors;
  error_chain::for_each_in_chain<AnyError>(
      error, [&errors](const AnyError& each) { errors.push_back(each.Error()); });
  EXPECT_EQ(errors, std::vector<std::string>{"missing port"});
}

// A type with a declared name is recognised by it, as an error type is;
// one of another size is not, though its name is the same.
struct NamedStatus {
  static constexpr std::string_view error_name = "attach_test.Status";
  int code;
};
namespace elsewhere {
struct NamedStatus {
  static constexpr std::string_view error_name = "attach_test.Status";
  std::int64_t code;
  std::int64_t more;
};
}  // namespace elsewhere

// An error type whose declared name spells what an attached type's name
// once became, of the same size: never taken for it, either way.
struct NamedLikeAnAttachment {
  static constexpr std::string_view error_name = "attached:attach_test.Status";
  int code;
  [[nodiscard]] std::string Error() const {
    return "named like an attachment " + std::to_string(code);
  }
};

TEST(Attach, TypesAreToldApartAsErrorTypesAre) {
  const AnyError error = attach(AnyError(Field{"port"}), NamedStatus{503});
  ASSERT_NE(attachment<NamedStatus>(error), nullptr);
  EXPECT_EQ(attachment<NamedStatus>(error)->code, 503);
  EXPECT_EQ(attachment<elsewhere::NamedStatus>(error), nullptr);
  EXPECT_EQ(attachment<Status>(error), nullptr);
  EXPECT_EQ(error_chain::first_in_chain<NamedLikeAnAttachment>(error), nullptr);
  const AnyError named_error = NamedLikeAnAttachment{7};
  EXPECT_EQ(attachment<NamedStatus>(named_error), nullptr);
}

TEST(Attach, HoldsMoveOnlyValuesAndDestroysThemWithTheError) {
  auto shared = std::make_shared<int>(5);
  std::weak_ptr<int> watched = shared;
  {
    const AnyError error =
        attach(AnyError(Field{"port"}), std::make_unique<std::shared_ptr<int>>(std::move(shared)));
    const auto* held = attachment<std::unique_ptr<std::shared_ptr<int>>>(error);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(***held, 5);
    EXPECT_FALSE(watched.expired());
  }
  EXPECT_TRUE(watched.expired());
}

TEST(Attach, RenderShowsEachValueWithATextUnderItsError) {
  const int made_line = __LINE__ + 1;
  AnyError error = attach(AnyError(Field{"port"}), Status{503});
  error = attach(std::move(error), 503);
  error = attach(std::move(error), std::string("line one\nline two"));
  error = attach(std::move(error), Field{"host"});
  error = attach(std::move(error), "a literal, not shown, as a pointer may dangle");
  error = attach(std::move(error), nullptr);
  error = attach(std::move(error), 'c');
  error = attach(std::move(error), 2.5);
  error = attach(std::move(error), false);
  const std::string at = " at " + std::string(__FILE__) + ":" + std::to_string(made_line) + "\n";
  EXPECT_EQ(render(error), "missing port" + at +
                               "  attached: false\n"
                               "  attached: 2.5\n"
                               "  attached: c\n"
                               "  attached: missing host\n"
                               "  attached: line one\\nline two\n"
                               "  attached: 503\n");
}

TEST(Attach, RenderShowsABranchsValuesIndentedWithIt) {
  const int made_line = __LINE__ + 1;
  const AnyError tree = error_chain::join(attach(AnyError(Field{"host"}), 400), Field{"port"});
  const std::string at = " at " + std::string(__FILE__) + ":" + std::to_string(made_line) + "\n";
  EXPECT_EQ(render(tree), "2 errors" + at + "- missing host" + at + "    attached: 400\n" +
                              "- missing port" + at);
}

// An error that others hold, passed up: its attachment stays with it, in
// each holder's view, however many levels share it.
Result<int> failing() { return attach(AnyError(Field{"port"}), Status{503}); }
Result<int> pass_up_named(const Result<int>& named) {
  ERROR_CHAIN_TRY(named);
  return 0;
}
Result<int> pass_up_twice(const Result<int>& named) {
  const Result<int> again = pass_up_named(named);
  ERROR_CHAIN_TRY(again);
  return 0;
}

TEST(Attach, StaysWithASharedErrorPassedUpAndWithEveryStepOfItsOwn) {
  const Result<int> named = failing();
  const Result<int> passed = pass_up_twice(named);
  ASSERT_FALSE(passed.has_value());
  ASSERT_NE(attachment<Status>(passed.error()), nullptr);
  EXPECT_EQ(attachment<Status>(passed.error())->code, 503);
  EXPECT_EQ(passed.error(), named.error());
  EXPECT_THAT(render(passed.error()), testing::HasSubstr("passed up at"));
  EXPECT_THAT(render(named.error()), testing::Not(testing::HasSubstr("passed up at")));
}

}  // namespace
