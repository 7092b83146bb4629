#!/usr/bin/env python3
"""Makes the fixture trees of vazere's tests and benchmarks, with the finds a scan of each reports.

    bench/make_tree.py OUT_DIR [--scale 1] [--seed 1] [--unreadable] [--sparse] [--expect FILE]
    bench/make_tree.py OUT_DIR --shape projects --count 10000 [--sparse] [--expect FILE]

Two shapes:

  home      (the default) a developer's home directory: JavaScript projects whose node_modules
            hold scoped and nested packages and .bin links, a pnpm project whose packages are
            hard links into pnpm's store, a workspace monorepo, Python, Rust and Go projects,
            .git directories with real indexes, caches (some holding node_modules), the folders
            of AI assistants in the home and in projects, names that nearly match the catalogue,
            links to files, to directories, dangling, in a loop and links whose names match the
            catalogue, odd bytes in names, and large sparse files. --scale 1 makes about 280,000
            files in 64,000 directories, two thirds of the files inside node_modules; every odd
            case is there at any scale, and below 0.1 each part shrinks too (0.01: about 2,000
            files).
  projects  --count N projects, each holding one .claude with one 100-byte file: N finds in 3N
            entries and little else, for what a find costs beyond the walk.

The same options give the same tree on any machine: names, kinds, sizes, link targets, modes and
contents. The finds are computed from the plan the tree is made from, never by walking it. --expect
FILE writes them as "category<TAB>bytes<TAB>path" lines sorted by the path's bytes, each path
beginning with OUT_DIR as given; with --unreadable, which takes every permission off a few
directories, also FILE.nonroot, the finds of a scan without root's privileges. A summary of the
tree and its finds goes to standard output.

Remove a tree made with --unreadable as a user other than root with:
    chmod -R u+rwx OUT_DIR && rm -rf OUT_DIR
"""

import argparse
import gc
import os
import random
import sys
import time

from fixture_tree.home import Home
from fixture_tree.plan import (DIRECTORY, FILE, HARD_LINK, LINK, SPARSE_FROM, Plan, expected_finds,
                               read_catalogue, write_expected, write_tree)


def plan_projects(plan, count):
    """`count` projects, each a .claude holding one file of 100 bytes."""
    width = max(6, len(str(count - 1)))
    for number in range(count):
        plan.file(f"project-{number:0{width}}/.claude/settings.json", 100)


def print_summary(plan, root, catalogue, views, all_sparse):
    counts = dict.fromkeys((DIRECTORY, FILE, LINK, HARD_LINK), 0)
    for kind, _, _, _ in plan.entries:
        counts[kind] += 1
    files = counts[FILE] + counts[HARD_LINK]
    in_node_modules = sum(1 for kind, path, _, _ in plan.entries
                          if kind in (FILE, HARD_LINK) and "node_modules" in path)
    sparse = sum(1 for kind, path, size, _ in plan.entries
                 if kind == FILE and (size >= SPARSE_FROM or all_sparse) and path not in plan.contents)
    print(f"tree: {root}")
    print(f"files: {files}  directories: {counts[DIRECTORY] + 1} (with the root)  links: {counts[LINK]}  "
          f"hard links: {counts[HARD_LINK]}  sparse files: {sparse}")
    print(f"files inside node_modules: {in_node_modules} ({100.0 * in_node_modules / max(1, files):.1f} %)")
    for title, finds in views:
        print(f"finds {title}:")
        for category in [name for name, _ in catalogue] + [None]:
            sizes = [size for found, size in finds.values() if category in (None, found)]
            print(f"  {category or 'All':<13} {len(sizes):>7} finds {sum(sizes):>16} bytes")


def parse_args(argv):
    parser = argparse.ArgumentParser(
        description=__doc__.split("\n\n")[0],
        epilog="Example: bench/make_tree.py home --scale 0.25 --expect finds.tsv")
    parser.add_argument("out_dir", metavar="OUT_DIR", help="the tree's root, made here; must not exist")
    parser.add_argument("--shape", choices=("home", "projects"), default="home",
                        help="a developer's home (default), or --count projects of one .claude each")
    parser.add_argument("--scale", type=float, default=1.0,
                        help="size of the home: 1 makes about 280,000 files, 0.25 about 90,000 (default 1)")
    parser.add_argument("--seed", type=int, default=1, help="the home's random seed (default 1)")
    parser.add_argument("--count", type=int, default=1000, help="projects of the projects shape (default 1000)")
    parser.add_argument("--unreadable", action="store_true",
                        help="take every permission off a few directories of the home (root reads them all "
                             "the same) and write FILE.nonroot beside --expect FILE")
    parser.add_argument("--sparse", action="store_true",
                        help="make every file a hole of its size: the same tree to the scanner, made and "
                             "removed much faster where freeing blocks is slow")
    parser.add_argument("--expect", metavar="FILE",
                        help="write the finds as 'category<TAB>bytes<TAB>path' lines, sorted by path")
    parser.add_argument("--dry-run", action="store_true", help="plan and print the summary, make nothing")
    args = parser.parse_args(argv)
    if args.scale <= 0 or args.count <= 0:
        parser.error("--scale and --count must be positive")
    if args.unreadable and args.shape != "home":
        parser.error("--unreadable is for the home shape")
    if not args.dry_run and os.path.lexists(args.out_dir):
        parser.error(f"{args.out_dir} exists already: give a new directory")
    return args


def main(argv=None):
    args = parse_args(argv)
    catalogue = read_catalogue()
    # The plan is hundreds of thousands of small objects that live to the end: the collector's
    # passes over them would only cost time.
    gc.disable()
    began = time.monotonic()
    plan = Plan()
    if args.shape == "home":
        Home(plan, random.Random(args.seed), args.scale).build()
    else:
        plan_projects(plan, args.count)
    planned = time.monotonic()
    if not args.dry_run:
        write_tree(plan, args.out_dir, args.seed, args.unreadable, args.sparse)
    written = time.monotonic()

    views = [("as root", expected_finds(plan, catalogue, []))]
    if args.unreadable:
        views.append(("without root", expected_finds(plan, catalogue, plan.unreadable)))
    print_summary(plan, args.out_dir, catalogue, views, args.sparse)
    if args.expect:
        for (_, finds), suffix in zip(views, ("", ".nonroot")):
            write_expected(finds, args.out_dir, args.expect + suffix)
    print(f"time: plan {planned - began:.1f} s, write {written - planned:.1f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
