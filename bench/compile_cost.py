#!/usr/bin/env python3
# SPDX-License-Identifier: BSL-1.0
"""Compile time and stripped object size of the load workload's Result row
next to the same workload written with std::expected<T, AnyError>.

Usage: python3 bench/compile_cost.py [compiler]   (default g++, which needs
libstdc++'s <expected>: -std=c++23). Each file is compiled five times at -O2;
the median time is shown, and the object's size after `strip`.
"""

import os
import statistics
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.dirname(here)
compiler = sys.argv[1] if len(sys.argv) > 1 else "g++"
rows = {}
with tempfile.TemporaryDirectory() as work:
    for name in ("result_row", "expected_row"):
        source = os.path.join(here, "compile_cost", name + ".cpp")
        target = os.path.join(work, name + ".o")
        command = [compiler, "-std=c++23", "-O2", "-c", "-I" + os.path.join(root, "include"),
                   "-I" + here, source, "-o", target]
        times = []
        for _ in range(5):
            start = time.perf_counter()
            subprocess.run(command, check=True)
            times.append(time.perf_counter() - start)
        subprocess.run(["strip", "--strip-all", target], check=True)
        rows[name] = (statistics.median(times), os.path.getsize(target))

result_time, result_size = rows["result_row"]
expected_time, expected_size = rows["expected_row"]
print("| row | compile time (s) | stripped object (KiB) |")
print("|---|---:|---:|")
print(f"| std::expected<T, AnyError> | {expected_time:.2f} | {expected_size / 1024:.1f} |")
print(f"| Result | {result_time:.2f} ({result_time / expected_time:.2f}x) | "
      f"{result_size / 1024:.1f} ({result_size / expected_size:.2f}x) |")
