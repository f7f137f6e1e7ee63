#!/usr/bin/env python3
"""Two builds of bench_kernel run side by side: the design file's open and
save of genboard.py's 2,000- and 20,000-component boards, each benchmark run
by one build and then the other, round after round, so both meet the same
load. Prints the median wall and processor time of each and their ratio.

  side_by_side.py BEFORE/bench_kernel AFTER/bench_kernel [--rounds 7] [--filter REGEX]
"""
import argparse
import json
import statistics
import subprocess
import sys

BENCHMARKS = ["BoardOpen/2000", "BoardOpen/20000", "BoardSave/2000", "BoardSave/20000"]


def run(binary, name):
    out = subprocess.run(
        [binary, "--benchmark_filter=^" + name + "$", "--benchmark_format=json"],
        check=True, capture_output=True, text=True).stdout
    b = json.loads(out)["benchmarks"][0]
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
    return b["real_time"] * scale, b["cpu_time"] * scale


def main():
    p = argparse.ArgumentParser()
    p.add_argument("before")
    p.add_argument("after")
    p.add_argument("--rounds", type=int, default=7)
    p.add_argument("--filter", default="")
    a = p.parse_args()
    names = [n for n in BENCHMARKS if a.filter in n]
    times = {(n, b): [] for n in names for b in (a.before, a.after)}
    for r in range(a.rounds):
        for n in names:
            # Alternate which build goes first so neither always meets a warm cache.
            for b in ((a.before, a.after) if r % 2 == 0 else (a.after, a.before)):
                times[(n, b)].append(run(b, n))
    print(f"{'benchmark':18} {'before wall':>12} {'after wall':>11} {'ratio':>6} "
          f"{'before cpu':>11} {'after cpu':>10} {'ratio':>6}   (ms, median of {a.rounds})")
    for n in names:
        bw = statistics.median(t[0] for t in times[(n, a.before)])
        aw = statistics.median(t[0] for t in times[(n, a.after)])
        bc = statistics.median(t[1] for t in times[(n, a.before)])
        ac = statistics.median(t[1] for t in times[(n, a.after)])
        print(f"{n:18} {bw:12.1f} {aw:11.1f} {aw / bw:6.3f} {bc:11.1f} {ac:10.1f} {ac / bc:6.3f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
