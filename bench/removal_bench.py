#!/usr/bin/env python3
"""Times `vazere remove` against `rm -rf` on the hits of a generated fixture tree.

Each round copies the tree twice, then removes every hit (every catalogued directory the
generator lists) from one copy with `vazere remove` and from the other with `rm -rf`, the two
taking turns at going first. Prints the median wall times and their ratio. The tree is the one
bench/run_bench.py keeps in --work (made there by `make bench` before this runs).

    python3 bench/removal_bench.py --build build/release [--scale 1] [--runs 3]
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

RATIO_LIMIT = 1.10  # vazere remove within 10 % of rm -rf


def parse_args():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default="build/release", help="build directory holding cli/vazere")
    ap.add_argument("--scale", default="1", help="tree scale (default 1)")
    ap.add_argument("--runs", type=int, default=3, help="rounds (default 3)")
    ap.add_argument("--work", default=os.path.join(tempfile.gettempdir(), "vazere-bench"),
                    help="where run_bench.py keeps its trees")
    return ap.parse_args()


def remove_tree(path):
    subprocess.run(["chmod", "-R", "u+rwx", str(path)], stderr=subprocess.DEVNULL)
    shutil.rmtree(path, ignore_errors=True)


def hit_paths(expect, tree):
    """The generator's hits as paths relative to the tree, outermost only (a hit is never entered),
    and how many were left out for being symbolic links: `vazere remove` refuses those by design
    (it never removes a tree through a link), so neither command is given them."""
    prefix = bytes(tree) + b"/"
    paths = []
    links = 0
    for line in expect.read_bytes().splitlines():
        path = line.split(b"\t", 2)[2]
        if not path.startswith(prefix):
            sys.exit(f"hit outside the tree: {path!r}")
        if os.path.islink(path):
            links += 1
            continue
        paths.append(path[len(prefix):])
    return paths, links


def timed(argv):
    start = time.perf_counter()
    status = subprocess.run(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode
    return time.perf_counter() - start, status


def main():
    args = parse_args()
    repo = Path(__file__).resolve().parent.parent
    build = Path(args.build) if Path(args.build).is_absolute() else repo / args.build
    vazere = build / "cli" / "vazere"
    base = Path(args.work) / f"scale-{args.scale}-seed-1"
    tree, expect = base / "home", base / "expected.tsv"
    if not vazere.exists() or not expect.exists():
        sys.exit(f"need {vazere} and the tree in {base}: run `make bench` (or run_bench.py) first")
    relative, links = hit_paths(expect, tree)

    walls = {"vazere remove": [], "rm -rf": []}
    scratch = Path(tempfile.mkdtemp(prefix="vazere-removal-", dir=args.work))
    try:
        for round_number in range(args.runs):
            copies = {}
            for name in walls:
                copy = scratch / name.replace(" ", "-")
                remove_tree(copy)
                subprocess.run(["cp", "-a", str(tree), str(copy)], check=True)
                copies[name] = copy
            subprocess.run(["sync"])
            order = list(walls) if round_number % 2 == 0 else list(reversed(walls))
            for name in order:
                paths = [os.fsdecode(bytes(copies[name]) + b"/" + p) for p in relative]
                argv = [str(vazere), "remove", *paths] if name == "vazere remove" else ["rm", "-rf", *paths]
                wall, status = timed(argv)
                if status != 0:
                    sys.exit(f"{name} failed with status {status}")
                left = [p for p in paths if os.path.lexists(p)]
                if left:
                    sys.exit(f"{name} left {len(left)} hits, first {left[0]}")
                walls[name].append(wall)
    finally:
        remove_tree(scratch)

    print(f"\nremoval of the {len(relative)} hits of the scale {args.scale} tree ({links} links to trees left out), "
          f"median of {args.runs} rounds, fresh copies")
    for name, values in walls.items():
        print(f"  {name:<16} {statistics.median(values):>8.3f} s")
    ratio = statistics.median(walls["vazere remove"]) / statistics.median(walls["rm -rf"])
    print(f"  target vazere remove <= {RATIO_LIMIT:.2f} x rm -rf   {ratio:.2f}  "
          f"{'met' if ratio <= RATIO_LIMIT else 'MISSED'}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
