#!/usr/bin/env python3
# SPDX-License-Identifier: BSL-1.0
"""Counts the instructions of one run of each load, call-shape and trace row.

Usage: python3 bench/instructions.py [path to error-chain-bench] [row regex]

Times on a shared machine swing with its other load; instruction counts do
not. Each row runs under valgrind's callgrind, which collects only inside the
function that the row calls once a run (`floor_run`, `result_run`, a peer's
`run`, the frames' `through_ten_frames_traced`, ...), and reads how often it was called, so that the count is per run
whatever number of iterations the benchmark chose. Per item for the ok rows
(a line, a record), per run for the failing ones, as the benchmark reports.
The default regex takes every load, shape and pass-up row.
"""

import re
import subprocess
import sys
import tempfile

binary = sys.argv[1] if len(sys.argv) > 1 else "build/bench/bench/error-chain-bench"
wanted = sys.argv[2] if len(sys.argv) > 2 else "^((load|shape)_(ok|failing)|pass_up_)"
# The functions that the rows call once a run; each row calls one of them.
run_functions = ["*::floor_run*", "*::result_run*", "*::expected_run*", "*::variant_run*",
                 "*::throwing_run*", "*::run(std::vector*", "frames::through_*"]
run_name = re.compile(r"::(floor_run|result_run|expected_run|variant_run|throwing_run|run|"
                      r"through_\w+_frames_\w+)\b")
items_per_run = 1000

rows = subprocess.run([binary, "--benchmark_list_tests=true", f"--benchmark_filter={wanted}"],
                      check=True, capture_output=True, text=True).stdout.split()

print("| row | instructions | per |")
print("|---|---:|---|")
for row in rows:
    with tempfile.NamedTemporaryFile(suffix=".callgrind") as out:
        subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out.name}"]
                       + [f"--toggle-collect={function}" for function in run_functions]
                       + [binary, f"--benchmark_filter=^{re.escape(row)}$",
                          "--benchmark_min_time=0.2"],
                       check=True, capture_output=True, text=True)
        profile = out.read().decode()
    # Names are given once, as "(id) name", then only as "(id)".
    names = dict(re.findall(r"^c?fn=\((\d+)\) (.*)$", profile, re.MULTILINE))
    total = int(re.search(r"^totals: (\d+)", profile, re.MULTILINE).group(1))
    calls = sum(int(count) for callee, count in
                re.findall(r"^cfn=\((\d+)\).*\ncalls=(\d+) ", profile, re.MULTILINE)
                if run_name.search(names[callee]))
    per_run = total / calls
    if "_ok/" in row:
        print(f"| {row} | {per_run / items_per_run:,.0f} | item |")
    else:
        print(f"| {row} | {per_run:,.0f} | run |")
