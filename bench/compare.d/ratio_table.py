"""Prints the ratio table from the measurements bench/compare wrote.

Each line of the measurements file: PATH|PROJECT_JSON|ANCHOR_JSON|PROJECT_KB|ANCHOR_KB|BODY_BYTES|TARGET
(hyperfine's JSON exports, whose means of wall and CPU time it prints; peak memory from /usr/bin/time -v; ANCHOR_JSON may be "-").
"""
import json
import sys


def result(path):
    with open(path) as f:
        return json.load(f)["results"][0]


def mean(path):
    return result(path)["mean"]


def cpu(path):
    r = result(path)
    return f"{(r['user'] + r['system']) * 1000:.0f} ms"


rows = []
for line in open(sys.argv[1]):
    name, project, anchor, project_kb, anchor_kb, body, target = line.rstrip("\n").split("|")
    p = mean(project)
    a = mean(anchor) if anchor != "-" else None
    ratio = f"{p / a:.2f}x" if a else "-"
    memory = f"{int(project_kb) / 1024:.0f} / {int(anchor_kb) / 1024:.0f} MB" if anchor_kb != "-" else f"{int(project_kb) / 1024:.0f} MB"
    if body != "-":
        memory += f" ({int(project_kb) * 1024 / int(body):.2f}x the body)"
    cpus = cpu(project) + (" / " + cpu(anchor) if a else "")
    rows.append((name, f"{p * 1000:.1f} ms", f"{a * 1000:.1f} ms" if a else "-", ratio, cpus, memory, target))

head = ("Path", "Project", "Anchor", "Ratio", "CPU (project / anchor)", "Peak memory (project / anchor)", "Target")
widths = [max(len(str(r[i])) for r in rows + [head]) for i in range(len(head))]
for row in [head, tuple("-" * w for w in widths)] + rows:
    print("| " + " | ".join(str(c).ljust(w) for c, w in zip(row, widths)) + " |")
