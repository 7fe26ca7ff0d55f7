#!/usr/bin/env python3
"""Runs the benchmark and prints its results as the README's Markdown table.

Usage: python3 bench/table.py [path to error-chain-bench]

Each search is shown with its median time over a few repetitions, its ratio to
the floor (a hand-written walk over tagged nodes) and how many times faster it
is than nested standard exceptions, at the same depth and kind of search.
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
        medians[entry["run_name"]] = entry["real_time"]

print("| benchmark | time (ns) | ratio to floor | nested exceptions / layer |")
print("|---|---:|---:|---:|")
for name, time in medians.items():
    if name.startswith("layer/"):
        floor = medians[name.replace("layer/", "floor/", 1)]
        nested = medians[name.replace("layer/", "nested/", 1)]
        print(f"| {name} | {time:.2f} | {time / floor:.2f}x | {nested / time:,.0f}x |")
    elif "/" not in name:
        print(f"| {name} | {time:.1f} | | |")
