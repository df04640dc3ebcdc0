"""Prints the ratio table from the measurements bench/compare wrote.

Each line of the measurements file: PATH|PROJECT_JSON|ANCHOR_JSON|PROJECT_KB|ANCHOR_KB|BODY_BYTES|TARGET|BASIS
(hyperfine's JSON exports; peak memory from /usr/bin/time -v; ANCHOR_JSON may be "-"; BASIS "wall" or
"cpu", the time the ratio compares: wall-clock or user plus system).
"""
import json
import sys


def means(path):
    with open(path) as f:
        result = json.load(f)["results"][0]
    return {"wall": result["mean"], "cpu": result["user"] + result["system"]}


def seconds(value):
    return f"{value * 1000:.1f} ms" if value < 10 else f"{value:.1f} s"


rows = []
for line in open(sys.argv[1]):
    name, project, anchor, project_kb, anchor_kb, body, target, basis = line.rstrip("\n").split("|")
    p = means(project)
    a = means(anchor) if anchor != "-" else None
    ratio = f"{p[basis] / a[basis]:.2f}x" + (" CPU" if basis == "cpu" else "") if a else "-"
    memory = f"{int(project_kb) / 1024:.0f} / {int(anchor_kb) / 1024:.0f} MB" if anchor_kb != "-" else f"{int(project_kb) / 1024:.0f} MB"
    if body != "-":
        memory += f" ({int(project_kb) * 1024 / int(body):.2f}x the body)"
    cpu = f"{seconds(p['cpu'])} / {seconds(a['cpu'])}" if a else seconds(p["cpu"])
    rows.append((name, seconds(p["wall"]), seconds(a["wall"]) if a else "-", cpu, ratio, memory, target))

head = ("Path", "Project", "Anchor", "CPU (project / anchor)", "Ratio", "Peak memory (project / anchor)", "Target")
widths = [max(len(str(r[i])) for r in rows + [head]) for i in range(len(head))]
for row in [head, tuple("-" * w for w in widths)] + rows:
    print("| " + " | ".join(str(c).ljust(w) for c, w in zip(row, widths)) + " |")
