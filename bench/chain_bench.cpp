// SPDX-License-Identifier: BSL-1.0
// What the error layer costs, next to references doing the same work:
//   - Searches, next to the floor, a hand-written singly linked list of tagged
//     nodes walked with a plain loop that copies what it finds straight into
//     the slot (the least any search can do), and next
//     to standard exceptions nested with std::throw_with_nested and searched by
//     rethrowing each level, what C++ offers out of the box. A chain of depth N
//     holds N errors: N - 1 wrapped errors around a record.
//   - Building chains of many layers: time and heap bytes per layer, the
//     bytes counted by the replaced operator new of allocation_counter.cpp.
//   - A wrap, next to one std::make_shared of a node holding a type tag, a
//     format and a cause; a wrap of a record with a long field name, with
//     its allocations, next to one std::make_shared of a copy of the record;
//     a message, next to copying a finished message of the same length into
//     a new std::string.

#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "allocation_counter.hpp"
#include "chain_of.hpp"
#include "error_chain/any_error.hpp"
#include "error_chain/attach.hpp"
#include "error_chain/find_in_chain.hpp"
#include "error_chain/join.hpp"
#include "error_chain/render.hpp"
#include "error_chain/wrap.hpp"
#include "field_errors.hpp"
#include "frames.hpp"

namespace {

using error_chain::AnyError;
using field_errors::CustomError;
using field_errors::CustomError2;

// ---- the error layer --------------------------------------------------------

AnyError layer_chain(std::int64_t depth) {
  return testing_chains::chain_of(static_cast<int>(depth) - 1, CustomError{"Test1"});
}

template <class Slot>
void search_layer(benchmark::State& state) {
  const AnyError chain = layer_chain(state.range(0));
  Slot slot{};
  for (auto _ : state) {
    benchmark::DoNotOptimize(error_chain::find_in_chain(chain, slot));
    benchmark::ClobberMemory();
  }
  state.SetComplexityN(state.range(0));
}

// A search that misses in a tree of `errors` errors: `wide`, one join of
// them all; `nested`, joins each the first cause of the one above, so that
// the walk keeps as many places to come back to. Set next to `layer/missed`
// at the same count, it shows what a tree costs a search per error.
AnyError tree_of(std::int64_t errors, bool nested) {
  const AnyError leaf = CustomError{"Test1"};
  if (!nested) {
    return error_chain::join(std::vector<AnyError>(static_cast<std::size_t>(errors) - 1, leaf));
  }
  AnyError tree = leaf;
  for (std::int64_t joined = 2; joined < errors; joined += 2) {
    tree = error_chain::join(std::move(tree), leaf);
  }
  return tree;
}

void search_tree_missed(benchmark::State& state, bool nested) {
  const AnyError tree = tree_of(state.range(0), nested);
  for (auto _ : state) {
    // `first_in_chain`, so that this row adds no call of the `find_in_chain`
    // that the chain rows time, and changes no inlining of it there.
    benchmark::DoNotOptimize(error_chain::first_in_chain<CustomError2>(tree));
    benchmark::ClobberMemory();
  }
}

// ---- the floor: tagged nodes and a loop ---------------------------------------

enum class Tag : std::uint8_t { wrapped, custom, custom2 };

struct FloorNode {
  Tag tag;
  std::shared_ptr<const FloorNode> next;
  CustomError record;
};

std::shared_ptr<const FloorNode> floor_chain(std::int64_t depth) {
  auto chain =
      std::make_shared<const FloorNode>(FloorNode{Tag::custom, nullptr, CustomError{"Test1"}});
  for (std::int64_t level = 1; level < depth; ++level) {
    chain = std::make_shared<const FloorNode>(FloorNode{Tag::wrapped, std::move(chain), {}});
  }
  return chain;
}

template <class Record>
constexpr Tag tag_of = std::is_same_v<Record, CustomError> ? Tag::custom : Tag::custom2;

template <class Record>
bool find_floor(const std::shared_ptr<const FloorNode>& chain, Record& slot) {
  for (const FloorNode* node = chain.get(); node != nullptr; node = node->next.get()) {
    if (node->tag == tag_of<Record>) {
      // Copied straight into the slot: the least a search that stores a copy
      // can do, with no care for a slot that might own the chain.
      if constexpr (std::is_same_v<Record, CustomError>) {
        slot = node->record;
      }
      return true;
    }
  }
  return false;
}

bool find_floor(const std::shared_ptr<const FloorNode>& chain,
                std::shared_ptr<const FloorNode>& slot) {
  slot = chain;
  return chain != nullptr;
}

// The floor's own general slot: a shared node, as an `AnyError` shares one.
template <class Slot>
using FloorSlot =
    std::conditional_t<std::is_same_v<Slot, AnyError>, std::shared_ptr<const FloorNode>, Slot>;

template <class Slot>
void search_floor(benchmark::State& state) {
  const std::shared_ptr<const FloorNode> chain = floor_chain(state.range(0));
  FloorSlot<Slot> slot{};
  for (auto _ : state) {
    benchmark::DoNotOptimize(find_floor(chain, slot));
    benchmark::ClobberMemory();
  }
  state.SetComplexityN(state.range(0));
}

// ---- nested standard exceptions --------------------------------------------------

std::exception_ptr nested_chain(std::int64_t depth) {
  std::exception_ptr chain = std::make_exception_ptr(CustomError{"Test1"});
  for (std::int64_t level = 1; level < depth; ++level) {
    try {
      std::rethrow_exception(chain);
    } catch (...) {
      try {
        std::throw_with_nested(std::runtime_error("layer"));
      } catch (...) {
        chain = std::current_exception();
      }
    }
  }
  return chain;
}

template <class Record>
bool find_nested(std::exception_ptr error, Record& slot) {
  while (error) {
    try {
      std::rethrow_exception(error);
    } catch (const Record& found) {
      slot = found;
      return true;
    } catch (const std::exception& level) {
      error = nullptr;
      try {
        std::rethrow_if_nested(level);
      } catch (...) {
        error = std::current_exception();
      }
    } catch (...) {
      return false;
    }
  }
  return false;
}

// Any error fits a general slot, but telling so still takes a rethrow.
bool find_nested(const std::exception_ptr& error, std::exception_ptr& slot) {
  if (!error) {
    return false;
  }
  try {
    std::rethrow_exception(error);
  } catch (...) {
    slot = std::current_exception();
  }
  return true;
}

// The nested exceptions' own general slot: a shared exception object.
template <class Slot>
using NestedSlot = std::conditional_t<std::is_same_v<Slot, AnyError>, std::exception_ptr, Slot>;

template <class Slot>
void search_nested(benchmark::State& state) {
  const std::exception_ptr chain = nested_chain(state.range(0));
  NestedSlot<Slot> slot{};
  for (auto _ : state) {
    benchmark::DoNotOptimize(find_nested(chain, slot));
    benchmark::ClobberMemory();
  }
  state.SetComplexityN(state.range(0));
}

// ---- building and reading errors ----------------------------------------------------

// Builds chains of `layers` layers of "x%w" around a record, and reports the
// time and the heap bytes that each layer takes.
void build_chain(benchmark::State& state) {
  const std::int64_t layers = state.range(0);
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::size_t before = allocation_counter::bytes();
    AnyError chain = error_chain::wrap("x%w", CustomError{"Test1"});
    for (std::int64_t layer = 1; layer < layers; ++layer) {
      chain = error_chain::wrap("x%w", std::move(chain));
    }
    bytes = allocation_counter::bytes() - before;
    state.PauseTiming();
    chain = AnyError();
    state.ResumeTiming();
  }
  state.counters["ns_per_layer"] = benchmark::Counter(
      static_cast<double>(layers),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["bytes_per_layer"] = static_cast<double>(bytes) / static_cast<double>(layers);
}

void wrap_record(benchmark::State& state) {
  const CustomError record{"Test1"};
  for (auto _ : state) {
    benchmark::DoNotOptimize(error_chain::wrap("Test3 %w", record));
  }
}

// Wraps of a record whose field name is past the short-string size, each
// with its allocations per wrap: `CustomError`, whose `Error()` builds its
// message, and a record that keeps its message and returns it by reference.
struct KeptMessage {
  std::string message;
  [[nodiscard]] const std::string& Error() const noexcept { return message; }
};

constexpr std::string_view long_field_name = "a field name well past the short-string size";

// Reports the allocations per iteration since `before`.
void report_allocations(benchmark::State& state, std::size_t before) {
  state.counters["allocations"] = static_cast<double>(allocation_counter::allocations() - before) /
                                  static_cast<double>(state.iterations());
}

template <class Record>
void wrap_long_record(benchmark::State& state) {
  const Record record{std::string(long_field_name)};
  const std::size_t before = allocation_counter::allocations();
  for (auto _ : state) {
    benchmark::DoNotOptimize(error_chain::wrap("Test3 %w", record));
  }
  report_allocations(state, before);
}

// The reference for those: one std::make_shared of a node holding a copy of
// the record, a format and a cause, with no message built.
template <class Record>
void reference_make_shared_record(benchmark::State& state) {
  struct RecordNode {
    Record record;
    std::string_view format;
    std::shared_ptr<const RecordNode> cause;
  };
  const Record record{std::string(long_field_name)};
  const std::size_t before = allocation_counter::allocations();
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        std::make_shared<const RecordNode>(RecordNode{record, "Test3 %w", nullptr}));
  }
  report_allocations(state, before);
}

// An attach, next to making the error it rides on alone: in the room of the
// error's allocation, as a function that makes an error and attaches to it
// does; on an error that others hold, in a block of its own; and the look
// for an attachment at the bottom of a chain of three.
void make_record_error(benchmark::State& state) {
  const std::size_t before = allocation_counter::allocations();
  for (auto _ : state) {
    benchmark::DoNotOptimize(AnyError(CustomError{"Test1"}));
  }
  report_allocations(state, before);
}

void attach_in_room(benchmark::State& state) {
  const std::size_t before = allocation_counter::allocations();
  for (auto _ : state) {
    benchmark::DoNotOptimize(error_chain::attach(AnyError(CustomError{"Test1"}), 503));
  }
  report_allocations(state, before);
}

void attach_to_shared(benchmark::State& state) {
  const AnyError kept = CustomError{"Test1"};
  const std::size_t before = allocation_counter::allocations();
  for (auto _ : state) {
    benchmark::DoNotOptimize(error_chain::attach(kept, 503));
  }
  report_allocations(state, before);
}

void attachment_found(benchmark::State& state) {
  const AnyError chain = error_chain::wrap(
      "a %w", error_chain::wrap("b %w", error_chain::attach(AnyError(CustomError{"Test1"}), 503)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(error_chain::attachment<int>(chain));
  }
}

void wrap_error(benchmark::State& state) {
  const AnyError test3 = error_chain::wrap("Test3 %w", CustomError{"Test1"});
  for (auto _ : state) {
    benchmark::DoNotOptimize(error_chain::wrap("Test4: %w", test3));
  }
}

void wrap_error_with_path(benchmark::State& state) {
  const AnyError test3 = error_chain::wrap("Test3 %w", CustomError{"Test1"});
  const std::string path = "/var/lib/sync/settings/settings.toml";
  for (auto _ : state) {
    benchmark::DoNotOptimize(error_chain::wrap("reading %s (try %d): %w", path, 2, test3));
  }
}

// The reference for a wrap: one std::make_shared of a node holding a type
// tag, a format and a cause, sharing the cause.
struct ReferenceNode {
  const void* tag;
  std::string_view format;
  std::shared_ptr<const ReferenceNode> cause;
};

void reference_make_shared_node(benchmark::State& state) {
  static const int tag = 0;
  const auto test3 =
      std::make_shared<const ReferenceNode>(ReferenceNode{&tag, "Test3 %w", nullptr});
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        std::make_shared<const ReferenceNode>(ReferenceNode{&tag, "Test4: %w", test3}));
  }
}

void message(benchmark::State& state) {
  const AnyError chain = layer_chain(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(chain.Error());
  }
  state.SetComplexityN(state.range(0));
}

// The reference for a message: copying a finished message of the same length
// as the depth-3 chain's into a new std::string.
void reference_copy_message(benchmark::State& state) {
  const std::string finished = layer_chain(3).Error();
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::string(finished));
  }
}

void render_depth_3(benchmark::State& state) {
  const AnyError chain = layer_chain(3);
  for (auto _ : state) {
    benchmark::DoNotOptimize(error_chain::render(chain));
  }
}

void record_is(benchmark::State& state) {
  const CustomError record{"Test1"};
  const CustomError2 twin{"Test1"};
  for (auto _ : state) {
    benchmark::DoNotOptimize(record.Is(twin));
  }
}

// Found: a record of the wanted type at the bottom. Missed: no error of the
// wanted type, so the whole chain is walked. General: any error fits.
// A failure made at the bottom of ten (or thirty) frames and passed up
// through all of them, then dropped: the rows with and without traces differ
// by what the recorded steps cost.
void pass_up_frames(benchmark::State& state, frames::Run run, int code) {
  const std::size_t before = allocation_counter::allocations();
  for (auto _ : state) {
    error_chain::Result<int> result = run(code);
    benchmark::DoNotOptimize(result);
  }
  report_allocations(state, before);
}

using Benchmark = void (*)(benchmark::State&);

// Nested exceptions stop at depth 64: rethrowing a thousand levels per search
// would take the whole run and show nothing new.
template <class Slot>
void register_searches(std::string_view kind) {
  const std::array<std::pair<std::string_view, Benchmark>, 3> searches{
      {{"layer", search_layer<Slot>},
       {"floor", search_floor<Slot>},
       {"nested", search_nested<Slot>}}};
  for (const auto& [reference, search] : searches) {
    std::string name(reference);
    name += '/';
    name += kind;
    benchmark::internal::Benchmark* registered =
        benchmark::RegisterBenchmark(name.c_str(), search)->Arg(1)->Arg(3)->Arg(16)->Arg(64);
    if (reference != "nested") {
      registered->Arg(1024);
    }
    registered->Complexity(benchmark::oN);
  }
}

}  // namespace

int main(int argc, char** argv) {
  register_searches<CustomError>("found");
  register_searches<CustomError2>("missed");
  register_searches<AnyError>("general");
  benchmark::RegisterBenchmark("build", build_chain)
      ->Arg(1000)
      ->Arg(4000)
      ->Arg(16000)
      ->Arg(64000)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("wrap_record", wrap_record);
  benchmark::RegisterBenchmark("wrap_long_record/CustomError", wrap_long_record<CustomError>);
  benchmark::RegisterBenchmark("wrap_long_record/KeptMessage", wrap_long_record<KeptMessage>);
  benchmark::RegisterBenchmark("reference/make_shared_record",
                               reference_make_shared_record<CustomError>);
  benchmark::RegisterBenchmark("attach/none", make_record_error);
  benchmark::RegisterBenchmark("attach/in_room", attach_in_room);
  benchmark::RegisterBenchmark("attach/shared", attach_to_shared);
  benchmark::RegisterBenchmark("attachment/found", attachment_found);
  benchmark::RegisterBenchmark("wrap_error", wrap_error);
  benchmark::RegisterBenchmark("wrap_error_with_path", wrap_error_with_path);
  benchmark::RegisterBenchmark("reference/make_shared_node", reference_make_shared_node);
  benchmark::RegisterBenchmark("message", message)->Arg(1)->Arg(3)->Arg(64)->Arg(1024);
  benchmark::RegisterBenchmark("reference/copy_message", reference_copy_message);
  benchmark::RegisterBenchmark("render_depth_3", render_depth_3);
  benchmark::RegisterBenchmark("record_is", record_is);
  benchmark::RegisterBenchmark("tree_missed/wide", search_tree_missed, false)->Arg(64)->Arg(1024);
  benchmark::RegisterBenchmark("tree_missed/nested", search_tree_missed, true)->Arg(64)->Arg(1024);
  benchmark::RegisterBenchmark("pass_up_10_frames/traced", pass_up_frames,
                               frames::through_ten_frames_traced, 1);
  benchmark::RegisterBenchmark("pass_up_10_frames/untraced", pass_up_frames,
                               frames::through_ten_frames_untraced, 1);
  // A shared error takes its first step in a node of the caller's own.
  // Past the steps a trace keeps, a step takes the latest one's place.
  benchmark::RegisterBenchmark("pass_up_30_frames/traced", pass_up_frames,
                               frames::through_thirty_frames_traced, 1);
  benchmark::RegisterBenchmark("pass_up_30_frames/untraced", pass_up_frames,
                               frames::through_thirty_frames_untraced, 1);
  benchmark::RegisterBenchmark("pass_up_10_frames_shared/traced", pass_up_frames,
                               frames::through_ten_frames_traced, frames::shared_failure);
  benchmark::RegisterBenchmark("pass_up_10_frames_shared/untraced", pass_up_frames,
                               frames::through_ten_frames_untraced, frames::shared_failure);

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
