"""Prints the ratio table from the measurements bench/compare wrote, then how each row ran.

Each line of the measurements file: PATH|PAIRED_JSON|BODY_BYTES|TARGET|BASIS (paired.py's output;
BASIS "wall" or "cpu", the time the ratio compares: wall-clock or user plus system). Times are
medians of the paired runs, the ratio is the ratio of the two medians, the load is the machine's
one-minute load average when the row's runs began and ended.
"""
import json
import statistics
import sys


def seconds(value):
    return f"{value * 1000:.1f} ms" if value < 10 else f"{value:.1f} s"


rows = []
commands = []
for line in open(sys.argv[1]):
    name, path, body, target, basis = line.rstrip("\n").split("|")
    data = json.load(open(path))
    sides = data["sides"]
    wall = [statistics.median(side["times"]) for side in sides]
    cpu = [statistics.median(side["cpu"]) for side in sides]
    compared = cpu if basis == "cpu" else wall
    ratio = f"{compared[0] / compared[1]:.2f}x" + (" CPU" if basis == "cpu" else "") if len(sides) > 1 else "-"
    memory = " / ".join(f"{side['peak_kb'] / 1024:.0f}" for side in sides) + " MiB"
    if body != "-":
        memory += f" ({sides[0]['peak_kb'] * 1024 / int(body):.2f}x the body)"
    runs = len(sides[0]["times"])
    load = f"{data['load'][0]:.1f}-{data['load'][1]:.1f} on {data['cores']}"
    rows.append((name, seconds(wall[0]), seconds(wall[1]) if len(sides) > 1 else "-", ratio,
                 " / ".join(seconds(c) for c in cpu), memory, str(runs), load, target))
    commands.append((name, sides, data["prepare"]))

head = ("Path", "Project", "Anchor", "Ratio", "CPU (project / anchor)", "Peak memory (project / anchor)", "Runs", "Load",
        "Target")
widths = [max(len(str(r[i])) for r in rows + [head]) for i in range(len(head))]
for row in [head, tuple("-" * w for w in widths)] + rows:
    print("| " + " | ".join(str(c).ljust(w) for c, w in zip(row, widths)) + " |")
print("\nMedians of paired runs (project and anchor in turns); the ratio is the ratio of the medians.")
print("How each row ran (the inputs are in the work folder; --keep keeps it):")
for name, sides, prepare in commands:
    print(f"- {name}")
    for label, side in zip(("project", "anchor"), sides):
        print(f"    {label}: {side['command']}")
    if prepare != "true":
        print(f"    before each run: {prepare}")
