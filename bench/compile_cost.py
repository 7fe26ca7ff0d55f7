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

Usage: python3 bench/compile_cost.py [--instructions] [compiler]   (default
g++, which needs libstdc++'s <expected>: -std=c++23). With --instructions,
each row is compiled once under valgrind's callgrind instead, and the
compiler proper's instructions are counted: a figure that the machine's
noise does not move (about a minute a row).
"""

import os
import resource
import statistics
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.dirname(here)
arguments = sys.argv[1:]
count_instructions = "--instructions" in arguments
arguments = [argument for argument in arguments if argument != "--instructions"]
compiler = arguments[0] if arguments else "g++"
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


def compiler_instructions(command, work):
    out = os.path.join(work, "callgrind.%p")
    subprocess.run(["valgrind", "--tool=callgrind", "--trace-children=yes",
                    f"--callgrind-out-file={out}"] + command,
                   check=True, capture_output=True)
    counts = []
    for name in os.listdir(work):
        if name.startswith("callgrind."):
            path = os.path.join(work, name)
            with open(path) as profile:
                text = profile.read()
            os.remove(path)
            if "cc1plus" in text.split("\n", 3)[2] or "/cc1plus" in text[:2000]:
                counts.append(int(text.split("\ntotals: ")[1].split()[0]))
    return max(counts)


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
        if count_instructions:
            cost = compiler_instructions(command, work) / 1e6
        else:
            cost = statistics.median(cpu_seconds(command) for _ in range(5))
        measured.append((label, cost, code_bytes(target)))

_, base_cost, base_code = measured[0]
unit = "millions of instructions" if count_instructions else "s, CPU"
print(f"| row | compile cost ({unit}) | code (.text, KiB) |")
print("|---|---:|---:|")
for label, cost, code in measured:
    shown = f"{cost:,.0f}" if count_instructions else f"{cost:.2f}"
    print(f"| {label} | {shown} ({cost / base_cost:.2f}x) | "
          f"{code / 1024:.1f} ({code / base_code:.2f}x) |")
