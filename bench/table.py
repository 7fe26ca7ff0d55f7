#!/usr/bin/env python3
# SPDX-License-Identifier: BSL-1.0
"""Runs the benchmark and prints its results as the Markdown tables of bench/README.md.

Usage: python3 bench/table.py [path to error-chain-bench]

Each row shows its best time over ten repetitions, run in random order: on a
shared machine, other load only ever adds time, so the best run is the one
closest to the work itself. Searches are shown their ratio
to the floor (a hand-written walk over tagged nodes) and how many times faster
they are than nested standard exceptions, at the same depth and kind of
search. Building chains is shown per layer; wraps and messages next to their
reference rows; searches of trees per error next to a chain's; what traces
add per frame; the load workload's approaches next to its floor of codes and
snprintf.
"""

import json
import subprocess
import sys

binary = sys.argv[1] if len(sys.argv) > 1 else "build/bench/bench/error-chain-bench"
output = subprocess.run(
    [binary, "--benchmark_format=json", "--benchmark_repetitions=10",
     "--benchmark_min_time=0.1", "--benchmark_enable_random_interleaving=true"],
    check=True, capture_output=True, text=True).stdout

def sort_key(name):
    return [(0, int(part), "") if part.isdigit() else (1, 0, part) for part in name.split("/")]


# The best repetition of each benchmark, in a stable order.
order = []
best = {}
for entry in json.loads(output)["benchmarks"]:
    if entry.get("run_type") != "iteration":
        continue
    name = entry["run_name"]
    if name not in best:
        order.append(name)
    if name not in best or entry["real_time"] < best[name]["real_time"]:
        best[name] = entry
results = {name: best[name] for name in sorted(order, key=sort_key)}


def time_ns(name):
    entry = results[name]
    scale = {"ns": 1, "us": 1e3, "ms": 1e6}[entry["time_unit"]]
    return entry["real_time"] * scale


print("| search | time (ns) | ratio to floor | nested exceptions / layer |")
print("|---|---:|---:|---:|")
for name in results:
    if name.startswith("layer/"):
        time = time_ns(name)
        floor = time_ns(name.replace("layer/", "floor/", 1))
        nested_name = name.replace("layer/", "nested/", 1)
        nested = f"{time_ns(nested_name) / time:,.0f}x" if nested_name in results else ""
        print(f"| {name} | {time:.2f} | {time / floor:.2f}x | {nested} |")

print()
print("| building a chain | time per layer (ns) | heap per layer (bytes) |")
print("|---|---:|---:|")
for name, entry in results.items():
    if name.startswith("build/"):
        print(f"| {name} | {entry['ns_per_layer'] * 1e9:.1f} | {entry['bytes_per_layer']:.1f} |")

print()
print("| operation | time (ns) | ratio to reference | allocations |")
print("|---|---:|---:|---:|")
references = {
    "wrap_long_record/CustomError": "reference/make_shared_record",
    "wrap_long_record/KeptMessage": "reference/make_shared_record",
    "wrap_record": "reference/make_shared_node",
    "wrap_error": "reference/make_shared_node",
    "wrap_error_with_path": "reference/make_shared_node",
    "message/3": "reference/copy_message",
}
for name in results:
    if name.startswith(("layer/", "floor/", "nested/", "build/", "load_", "tree_missed/",
                        "pass_up_10_frames/")):
        continue
    reference = references.get(name)
    ratio = f"{time_ns(name) / time_ns(reference):.2f}x" if reference else ""
    allocations = results[name].get("allocations")
    counted = f"{allocations:.0f}" if allocations is not None else ""
    print(f"| {name} | {time_ns(name):.1f} | {ratio} | {counted} |")

print()
print("| search that misses, in a tree | time (ns) | per error, to a chain's (`layer/missed`) |")
print("|---|---:|---:|")
for name in results:
    if name.startswith("tree_missed/"):
        count = name.rsplit("/", 1)[1]
        chain = time_ns(f"layer/missed/{count}")
        print(f"| {name} | {time_ns(name):.1f} | {time_ns(name) / chain:.2f}x |")

print()
traced = time_ns("pass_up_10_frames/traced")
untraced = time_ns("pass_up_10_frames/untraced")
print("| a failure passed up through 10 frames | time (ns) | traces, per frame (ns) |")
print("|---|---:|---:|")
print(f"| pass_up_10_frames/untraced | {untraced:.1f} | |")
print(f"| pass_up_10_frames/traced | {traced:.1f} | {(traced - untraced) / 10:.2f} |")

print()
print("| load approach | keeps the typed cause | ok, per line (ns) | ratio | failing load (ns) "
      "| ratio | allocations per failing load | sizeof(result of int) |")
print("|---|---|---:|---:|---:|---:|---:|---:|")
typed = {"floor": "no (code)", "exceptions": "yes", "variant": "no (text)", "result": "yes",
         "abseil_statusor": "payload only", "llvm_expected": "no (text)",
         "boost_outcome": "no (code)"}
approaches = [name.split("/", 1)[1] for name in results if name.startswith("load_ok/")]
approaches.sort(key=lambda name: list(typed).index(name) if name in typed else len(typed))
ok_floor = results["load_ok/floor"]["ns_per_line"] * 1e9
failing_floor = time_ns("load_failing/floor")
for approach in approaches:
    ok = results[f"load_ok/{approach}"]["ns_per_line"] * 1e9
    failing_entry = results[f"load_failing/{approach}"]
    failing = time_ns(f"load_failing/{approach}")
    print(f"| {approach} | {typed.get(approach, '')} | {ok:.2f} | {ok / ok_floor:.2f}x "
          f"| {failing:.1f} | {failing / failing_floor:.2f}x "
          f"| {failing_entry['allocations']:.0f} | {failing_entry['result_bytes']:.0f} |")
