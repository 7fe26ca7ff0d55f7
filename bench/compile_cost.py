#!/usr/bin/env python3
# SPDX-License-Identifier: BSL-1.0
"""What a unit that uses the layer costs to compile, and the code it holds,
next to the same logic with std::expected<T, std::string> and nothing of the
layer (compile_cost/expected_row.cpp).

compile_cost/result_row.cpp is the load workload with wrap_error and
ERROR_CHAIN_TRY_ASSIGN, plus a join and a render; it is compiled as it is
with the compiled core, whose code is in the library and not in the unit,
and with ERROR_CHAIN_HEADER_ONLY. Each row is compiled five times at -O2; the
median CPU time of the compiler is shown, and the size of the code (.text)
of the object after `strip`.

Usage: python3 bench/compile_cost.py [compiler]   (default g++, which needs
libstdc++'s <expected>: -std=c++23).
"""

import os
import resource
import statistics
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.dirname(here)
compiler = sys.argv[1] if len(sys.argv) > 1 else "g++"
rows = [
    ("std::expected<T, std::string>", "expected_row", []),
    ("Result, compiled core", "result_row", []),
    ("Result, header-only", "result_row", ["-DERROR_CHAIN_HEADER_ONLY"]),
]


def cpu_seconds(command):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    subprocess.run(command, check=True)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)


def code_bytes(target):
    subprocess.run(["strip", "--strip-all", target], check=True)
    sizes = subprocess.run(["size", "-A", target], check=True, capture_output=True, text=True)
    return sum(int(line.split()[1]) for line in sizes.stdout.splitlines()
               if line.startswith(".text"))


measured = []
with tempfile.TemporaryDirectory() as work:
    for label, name, flags in rows:
        source = os.path.join(here, "compile_cost", name + ".cpp")
        target = os.path.join(work, name + ".o")
        command = [compiler, "-std=c++23", "-O2", "-c", *flags,
                   "-I" + os.path.join(root, "include"), "-I" + here, source, "-o", target]
        times = [cpu_seconds(command) for _ in range(5)]
        measured.append((label, statistics.median(times), code_bytes(target)))

_, base_time, base_code = measured[0]
print("| row | compile time (s, CPU) | code (.text, KiB) |")
print("|---|---:|---:|")
for label, time, code in measured:
    print(f"| {label} | {time:.2f} ({time / base_time:.2f}x) | "
          f"{code / 1024:.1f} ({code / base_code:.2f}x) |")
