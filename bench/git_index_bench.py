#!/usr/bin/env python3
"""Peak memory and time of `vazere scan --json` on work trees with a large Git index.

It writes the index files itself (format 2, SHA-1, sorted, with a valid checksum), about --size
bytes each, and makes the work trees around them:

- one work tree whose index tracks every file of PACKAGES packages, each with a tracked .claude
  and .cursor folder on disk (the finds), the rest of its files only in the index;
- four work trees whose index files are hard links to one such index;
- one work tree whose index holds only files each in a matching folder of its own (millions of
  them), as an adversary would make it.

Each scan is run --runs times per build, the builds taking turns, and the median of the wall
time and of the peak resident memory (GNU time's, /usr/bin/time, which `scripts/install-deps
bench` installs) is printed, with the total of git_tracked_files over the finds (null counted as
0) and how many were null.

    bench/git_index_bench.py --after build/release/cli/vazere [--before OLD/cli/vazere]
"""
import argparse
import hashlib
import json
import os
import statistics
import struct
import subprocess
import sys
import tempfile
import time
from pathlib import Path

GNU_TIME = "/usr/bin/time"
EMPTY_BLOB = bytes.fromhex("e69de29bb2d1d6434b8b29ae775ad8c2e48c5391")
PACKAGES = 2000


def parse_args():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--after", required=True, help="the vazere measured")
    ap.add_argument("--before", help="a vazere to compare with")
    ap.add_argument("--size", type=int, default=228, help="size of each index in MB (default 228)")
    ap.add_argument("--runs", type=int, default=5, help="runs of each build per work tree (default 5)")
    ap.add_argument("--work", default=os.path.join(tempfile.gettempdir(), "vazere-git-index"),
                    help="where the work trees are made and kept")
    return ap.parse_args()


def entry(path):
    name = path.encode()
    fixed = struct.pack(">10I", 0, 0, 0, 0, 0, 0, 0o100644, 0, 0, 0) + EMPTY_BLOB
    fixed += struct.pack(">H", min(len(name), 0xFFF))
    length = len(fixed) + len(name)
    return fixed + name + b"\0" * (8 - length % 8)


def write_index(path, paths, count):
    """Writes an index of the `count` paths that `paths` yields, in order."""
    digest = hashlib.sha1()
    with open(path, "wb") as out:
        def put(data):
            digest.update(data)
            out.write(data)
        put(b"DIRC" + struct.pack(">II", 2, count))
        chunk = []
        for index, name in enumerate(paths):
            chunk.append(entry(name))
            if index % 65536 == 65535:
                put(b"".join(chunk))
                chunk = []
        put(b"".join(chunk))
        out.write(digest.digest())


def project_paths(files_per_package):
    # Sorted by construction: "." before "m", numbers zero-padded.
    for package in range(PACKAGES):
        base = f"src/pkg-{package:04}"
        yield f"{base}/.claude/settings.json"
        yield f"{base}/.cursor/rules/style.mdc"
        for index in range(files_per_package):
            yield f"{base}/module-{index // 100:03}/file-{index % 100:02}.c"


def adversary_paths(count):
    for index in range(count):
        yield f"a/.claude-{index:08}/f"


def git(*argv, cwd):
    env = dict(os.environ, GIT_CONFIG_NOSYSTEM="1", HOME=str(cwd))
    subprocess.run(["git", *argv], cwd=cwd, env=env, check=True, stdout=subprocess.DEVNULL)


def make_trees(work, size_mb):
    base = work / f"size-{size_mb}"
    done = base / ".made"
    if done.exists():
        return base
    subprocess.run(["rm", "-rf", str(base)], check=True)
    target = size_mb * 1_000_000
    # An entry of the project is 96 bytes.
    files_per_package = max(1, (target // 96 - 2 * PACKAGES) // PACKAGES)
    one = base / "one" / "project"
    one.mkdir(parents=True)
    git("init", "-q", ".", cwd=one)
    count = PACKAGES * (files_per_package + 2)
    print(f"writing an index of {count} entries in {one} ...", flush=True)
    write_index(one / ".git" / "index", project_paths(files_per_package), count)
    for package in range(PACKAGES):
        (one / f"src/pkg-{package:04}/.claude").mkdir(parents=True)
        (one / f"src/pkg-{package:04}/.cursor/rules").mkdir(parents=True)
    for copy in range(4):
        tree = base / "four" / f"project-{copy}"
        tree.mkdir(parents=True)
        git("init", "-q", ".", cwd=tree)
        os.link(one / ".git" / "index", tree / ".git" / "index.new")
        os.replace(tree / ".git" / "index.new", tree / ".git" / "index")
        for package in range(0, PACKAGES, 4):
            (tree / f"src/pkg-{package:04}/.claude").mkdir(parents=True)
    adversary = base / "adversary" / "project"
    adversary.mkdir(parents=True)
    git("init", "-q", ".", cwd=adversary)
    count = target // 88  # an entry of it is 88 bytes
    print(f"writing an index of {count} matching folders in {adversary} ...", flush=True)
    write_index(adversary / ".git" / "index", adversary_paths(count), count)
    for index in (0, count // 2, count - 1):
        (adversary / f"a/.claude-{index:08}").mkdir(parents=True)
    done.write_text("")
    return base


def scan(vazere, tree):
    """(seconds, peak MiB, finds, tracked, unknown) of one scan."""
    # GNU time reports the peak of the scan itself: a child's own peak would include what this
    # process held when it was forked.
    with tempfile.NamedTemporaryFile(mode="r") as report:
        start = time.perf_counter()
        out = subprocess.run([GNU_TIME, "-f", "%M", "-o", report.name, vazere, "scan", str(tree), "--json"],
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, check=True).stdout
        seconds = time.perf_counter() - start
        peak_kib = int(report.read().split()[-1])
    counts = [json.loads(line)["git_tracked_files"] for line in out.decode().splitlines()]
    return seconds, peak_kib / 1024, len(counts), sum(c or 0 for c in counts), sum(c is None for c in counts)


def main():
    args = parse_args()
    if not os.access(GNU_TIME, os.X_OK):
        sys.exit(f"{GNU_TIME} is missing: scripts/install-deps bench installs it")
    base = make_trees(Path(args.work), args.size)
    builds = [("after", args.after)] + ([("before", args.before)] if args.before else [])
    print(f"{'work trees':<44} {'build':<7} {'time s':>8} {'peak MiB':>9} {'finds':>6} {'tracked':>8} "
          f"{'unknown':>8}")
    for label, tree in (("one, index of %d MB" % args.size, base / "one"),
                        ("four, hard-linked to one such index", base / "four"),
                        ("one, index of millions of matching folders", base / "adversary")):
        runs = {name: [] for name, _ in builds}
        for turn in range(args.runs):
            for name, vazere in (builds if turn % 2 == 0 else builds[::-1]):
                runs[name].append(scan(vazere, tree))
        for name, _ in builds:
            seconds = statistics.median(run[0] for run in runs[name])
            peak = statistics.median(run[1] for run in runs[name])
            _, _, finds, tracked, unknown = runs[name][-1]
            print(f"{label:<44} {name:<7} {seconds:>8.2f} {peak:>9.1f} {finds:>6} {tracked:>8} {unknown:>8}",
                  flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
