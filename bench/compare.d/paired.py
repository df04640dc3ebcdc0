"""Times a project's command and its anchor's in turns (A B A B ...), so that a change of the
machine's load falls on both alike, then measures each one's peak memory in a run of its own.

Usage: paired.py OUT_JSON RUNS WARMUP PREPARE TREE REPORTED PROJECT_CMD [ANCHOR_CMD]
  WARMUP    runs of each side before the measured ones
  PREPARE   a shell command run before every run of either side ("true" for none)
  TREE      1: the peak is that of every process of the run together (their resident memory
            summed, sampled), for a run of several processes at once; 0: the largest single
            process's, as the kernel counts it
  REPORTED  1: the project's time is the line "interval MS" it prints (what the row names,
            inside the run) rather than its whole run's wall time, which is kept as whole_runs
Commands are split as a shell splits words and run without a shell, output discarded. A run that
fails stops the measurement.
"""
import json
import os
import shlex
import subprocess
import sys
import threading
import time


def start(argv, prepare, capture=False):
    """Runs prepare, then starts the command."""
    subprocess.run(prepare, shell=True, check=True)
    return subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE if capture else subprocess.DEVNULL)


def finish(argv, child):
    _, status, usage = os.wait4(child.pid, 0)
    code = os.waitstatus_to_exitcode(status)
    if code != 0:
        sys.exit(f"paired.py: {shlex.join(argv)} failed ({code})")
    return usage


def run(argv, prepare, reported=False):
    subprocess.run(prepare, shell=True, check=True)
    started = time.monotonic()
    child = start(argv, "true", capture=reported)
    printed = child.stdout.read().decode(errors="replace") if reported else ""
    usage = finish(argv, child)
    wall = time.monotonic() - started
    interval = None
    if reported:
        found = [line.split()[1] for line in printed.splitlines() if line.startswith("interval ")]
        if not found:
            sys.exit(f"paired.py: {shlex.join(argv)} printed no interval")
        interval = float(found[-1]) / 1000
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss, interval


def tree_rss_kb(root):
    """The resident memory of root and all its descendants, in KiB."""
    parents, rss = {}, {}
    page_kb = os.sysconf("SC_PAGE_SIZE") // 1024
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        parents[int(entry)] = int(fields[1])
        rss[int(entry)] = int(fields[21]) * page_kb
    total = 0
    for pid, kb in rss.items():
        p = pid
        while p and p != root:
            p = parents.get(p, 0)
        if p == root:
            total += kb
    return total


def tree_peak_kb(argv, prepare):
    child = start(argv, prepare)
    peak = 0
    done = threading.Event()

    def sample():
        nonlocal peak
        while not done.is_set():
            peak = max(peak, tree_rss_kb(child.pid))
            time.sleep(0.005)

    sampler = threading.Thread(target=sample)
    sampler.start()
    usage = finish(argv, child)
    done.set()
    sampler.join()
    return max(peak, usage.ru_maxrss)


def load():
    return float(open("/proc/loadavg").read().split()[0])


def main():
    out, runs, warmup, prepare, tree, reported, *commands = sys.argv[1:]
    sides = [shlex.split(c) for c in commands]
    results = [{"command": c, "times": [], "cpu": [], "whole_runs": []} for c in commands]
    loads = [load()]
    for _ in range(int(warmup)):
        for argv in sides:
            run(argv, prepare)
    for _ in range(int(runs)):
        for i, (argv, result) in enumerate(zip(sides, results)):
            wall, cpu, _, interval = run(argv, prepare, reported == "1" and i == 0)
            result["times"].append(interval if interval is not None else wall)
            result["whole_runs"].append(wall)
            result["cpu"].append(cpu)
    loads.append(load())
    for argv, result in zip(sides, results):
        result["peak_kb"] = tree_peak_kb(argv, prepare) if tree == "1" else run(argv, prepare)[2]
    json.dump({"sides": results, "load": loads, "cores": os.cpu_count(), "prepare": prepare}, open(out, "w"))


main()
