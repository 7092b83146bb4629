#!/usr/bin/env python3
"""Times `vazere scan` of two builds, taking turns, on a home of Git work trees and on other trees.

The home it makes holds WORK_TREES projects, each made with `git init` and `git add` of FILES
tracked files, with one find inside: every other project a node_modules (ignored, as projects do)
and otherwise a .claude folder whose settings are tracked. The second build is timed against the
first on it and on every --tree given, warm (one untimed run first), the runs of the two builds
alternating so that a busy spell of the machine slows both alike; the median of --runs is printed
with the ratio.

    bench/git_home_bench.py --before OLD/cli/vazere --after build/release/cli/vazere \\
        --tree "$TMPDIR/vazere-bench/scale-1-seed-1/home"
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path


def parse_args():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--before", required=True, help="the vazere to compare with")
    ap.add_argument("--after", required=True, help="the vazere measured")
    ap.add_argument("--tree", action="append", default=[], help="another tree to scan (repeatable)")
    ap.add_argument("--work-trees", type=int, default=50, help="projects in the home made (default 50)")
    ap.add_argument("--files", type=int, default=300, help="tracked files in each (default 300)")
    ap.add_argument("--runs", type=int, default=21, help="timed runs of each build per tree (default 21)")
    ap.add_argument("--work", default=os.path.join(tempfile.gettempdir(), "vazere-git-home"),
                    help="where the home is made and kept")
    return ap.parse_args()


def git(*argv, cwd):
    env = dict(os.environ, GIT_CONFIG_NOSYSTEM="1", HOME=str(cwd))
    subprocess.run(["git", "-c", "init.defaultBranch=main", *argv], cwd=cwd, env=env, check=True,
                   stdout=subprocess.DEVNULL)


def make_home(work, work_trees, files):
    home = work / f"home-{work_trees}x{files}"
    done = home / ".made"
    if done.exists():
        return home
    subprocess.run(["rm", "-rf", str(home)], check=True)
    home.mkdir(parents=True)
    for number in range(work_trees):
        project = home / "src" / f"project-{number:02}"
        for index in range(files):
            path = project / "src" / f"module-{index // 25}" / f"file-{index}.c"
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(f"int f{index}(void) {{ return {index}; }}\n")
        if number % 2 == 0:
            (project / ".gitignore").write_text("node_modules/\n")
            for package in range(20):
                module = project / "node_modules" / f"pkg-{package}"
                module.mkdir(parents=True)
                for index in range(10):
                    (module / f"index-{index}.js").write_text("module.exports = 1;\n")
        else:
            (project / ".claude" / "commands").mkdir(parents=True)
            (project / ".claude" / "settings.json").write_text("{}\n")
            for index in range(5):
                (project / ".claude" / "commands" / f"c{index}.md").write_text("do it\n")
        git("init", "-q", ".", cwd=project)
        git("add", "-A", cwd=project)
    done.write_text("")
    return home


def scan_seconds(vazere, tree):
    start = time.perf_counter()
    subprocess.run([vazere, "scan", str(tree)], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start


def compare(before, after, tree, runs):
    times = {before: [], after: []}
    for vazere in (before, after):
        scan_seconds(vazere, tree)  # warm the cache
    for turn in range(runs):
        order = (before, after) if turn % 2 == 0 else (after, before)
        for vazere in order:
            times[vazere].append(scan_seconds(vazere, tree))
    return statistics.median(times[before]), statistics.median(times[after])


def tracked_total(vazere, tree):
    out = subprocess.run([vazere, "scan", str(tree), "--json"], capture_output=True, text=True, check=True).stdout
    finds = [json.loads(line) for line in out.splitlines()]
    return len(finds), sum(find.get("git_tracked_files") or 0 for find in finds)


def main():
    args = parse_args()
    home = make_home(Path(args.work), args.work_trees, args.files)
    print(f"{'tree':<60} {'before ms':>10} {'after ms':>10} {'after/before':>13}")
    for tree in [home, *map(Path, args.tree)]:
        before, after = compare(args.before, args.after, tree, args.runs)
        print(f"{str(tree):<60} {before * 1000:>10.1f} {after * 1000:>10.1f} {after / before:>13.3f}")
    finds, tracked = tracked_total(args.after, home)
    print(f"the home of work trees: {finds} finds, {tracked} files of them tracked by Git")
    return 0


if __name__ == "__main__":
    sys.exit(main())
