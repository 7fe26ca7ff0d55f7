#!/usr/bin/env python3
"""Runs the benchmark and prints its results as the README's Markdown tables.

Usage: python3 bench/table.py [path to error-chain-bench]

Searches are shown with their median time over a few repetitions, their ratio
to the floor (a hand-written walk over tagged nodes) and how many times faster
they are than nested standard exceptions, at the same depth and kind of
search. Building chains is shown per layer; wraps and messages next to their
reference rows.
"""

import json
import subprocess
import sys

binary = sys.argv[1] if len(sys.argv) > 1 else "build/default/bench/error-chain-bench"
output = subprocess.run(
    [binary, "--benchmark_format=json", "--benchmark_repetitions=5",
     "--benchmark_report_aggregates_only=true", "--benchmark_min_time=0.2"],
    check=True, capture_output=True, text=True).stdout

medians = {}
for entry in json.loads(output)["benchmarks"]:
    if entry.get("aggregate_name") == "median":
        medians[entry["run_name"]] = entry


def time_ns(name):
    entry = medians[name]
    scale = {"ns": 1, "us": 1e3, "ms": 1e6}[entry["time_unit"]]
    return entry["real_time"] * scale


print("| search | time (ns) | ratio to floor | nested exceptions / layer |")
print("|---|---:|---:|---:|")
for name in medians:
    if name.startswith("layer/"):
        time = time_ns(name)
        floor = time_ns(name.replace("layer/", "floor/", 1))
        nested_name = name.replace("layer/", "nested/", 1)
        nested = f"{time_ns(nested_name) / time:,.0f}x" if nested_name in medians else ""
        print(f"| {name} | {time:.2f} | {time / floor:.2f}x | {nested} |")

print()
print("| building a chain | time per layer (ns) | heap per layer (bytes) |")
print("|---|---:|---:|")
for name, entry in medians.items():
    if name.startswith("build/"):
        print(f"| {name} | {entry['ns_per_layer'] * 1e9:.1f} | {entry['bytes_per_layer']:.1f} |")

print()
print("| operation | time (ns) | ratio to reference |")
print("|---|---:|---:|")
references = {
    "wrap_record": "reference/make_shared_node",
    "wrap_error": "reference/make_shared_node",
    "wrap_error_with_path": "reference/make_shared_node",
    "message/3": "reference/copy_message",
}
for name in medians:
    if name.startswith(("layer/", "floor/", "nested/", "build/")):
        continue
    reference = references.get(name)
    ratio = f"{time_ns(name) / time_ns(reference):.2f}x" if reference else ""
    print(f"| {name} | {time_ns(name):.1f} | {ratio} |")
