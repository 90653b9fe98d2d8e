#!/usr/bin/env python3
"""Regenerates every scene of content/scenes from the scripts beside it.

    python3 tools/scenes/make_all.py             # writes content/scenes
    python3 tools/scenes/make_all.py --out DIR   # writes DIR instead
    python3 tools/scenes/make_all.py --check     # compares with content/scenes

--check writes the scenes into a folder of its own, compares them with
content/scenes and, for each file that differs (or that no script writes),
names it, says where it first differs and shows the start of a unified diff;
it exits 1 when anything differs. content/scenes is never edited by hand: a
change made there and not in its script is lost at the next regeneration,
and --check (the regenerate test of ctest) fails on it.
"""
import argparse
import difflib
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from kit.output import ROOT, SCENES  # noqa: E402

# The scripts, the modes first: the front end's level lists read how many
# levels each mode scene holds from the scenes just written.
SCRIPTS = ["mode1.py", "mode2.py", "mode3.py", "frontend.py"]

# How much of a differing file's unified diff --check shows.
DIFF_LINES_SHOWN = 40


def generate(out):
    """Runs every script into `out`; no byte code is left in the tools' folder."""
    for script in SCRIPTS:
        subprocess.run([sys.executable, "-B", os.path.join(HERE, script), "--out", out], check=True,
                       stdout=subprocess.DEVNULL)


def first_difference(old, new):
    """The first line (1-based) and column where two texts differ."""
    for n, (a, b) in enumerate(zip(old, new), 1):
        if a != b:
            col = next((i for i, (x, y) in enumerate(zip(a, b)) if x != y), min(len(a), len(b)))
            return n, col + 1
    return min(len(old), len(new)) + 1, 1


def compare(generated, shipped):
    """What differs between the folders, one report a file; empty when they agree."""
    reports = []
    made = sorted(f for f in os.listdir(generated) if f.endswith(".json"))
    kept = sorted(f for f in os.listdir(shipped) if f.endswith(".json"))
    for name in kept:
        if name not in made:
            reports.append(f"content/scenes/{name}: no script in tools/scenes writes it")
    for name in made:
        rel = f"content/scenes/{name}"
        path = os.path.join(shipped, name)
        new = open(os.path.join(generated, name)).read().splitlines(keepends=True)
        if not os.path.exists(path):
            reports.append(f"{rel}: missing (the scripts write it)")
            continue
        old = open(path).read().splitlines(keepends=True)
        if old == new:
            continue
        line, col = first_difference(old, new)
        diff = list(difflib.unified_diff(old, new, f"{rel} (shipped)", f"{rel} (generated)", n=1))
        added = sum(1 for d in diff if d.startswith("+") and not d.startswith("+++"))
        removed = sum(1 for d in diff if d.startswith("-") and not d.startswith("---"))
        shown = "".join(d if d.endswith("\n") else d + "\n" for d in diff[:DIFF_LINES_SHOWN])
        more = f"... ({len(diff) - DIFF_LINES_SHOWN} more diff lines)\n" if len(diff) > DIFF_LINES_SHOWN else ""
        reports.append(f"{rel}: differs from what its script writes, first at line {line}, column {col} "
                       f"({removed} lines shipped, {added} generated in the diff)\n{shown}{more}")
    return reports


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--out", default=SCENES, help="the folder to write into (default: content/scenes)")
    ap.add_argument("--check", action="store_true",
                    help="write into a folder of its own and compare with content/scenes (exit 1 on a difference)")
    args = ap.parse_args()
    if not args.check:
        os.makedirs(args.out, exist_ok=True)
        generate(args.out)
        print("scenes written to", os.path.relpath(args.out, ROOT) if args.out.startswith(ROOT) else args.out)
        return 0
    work = tempfile.mkdtemp(prefix="busgame-scenes-")
    try:
        generate(work)
        reports = compare(work, SCENES)
    finally:
        shutil.rmtree(work)
    if reports:
        print("\n".join(reports))
        print(f"{len(reports)} scene file(s) differ from tools/scenes: edit the script, not the scene, "
              "and run tools/scenes/make_all.py")
        return 1
    print("content/scenes is what tools/scenes writes")
    return 0


if __name__ == "__main__":
    sys.exit(main())
