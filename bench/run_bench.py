#!/usr/bin/env python3
"""Times `vazere scan` against `du -sb` and `gdu` on generated fixture trees.

For each scale: make the tree with the fixture generator (or reuse it), check that vazere reports
exactly the hits the generator expects, warm the cache, then time every command (median of --runs,
the commands taking turns) and print wall times, ratios to du and peak memory.

    python3 bench/run_bench.py --build build/release [--scales 0.25,1,2] [--runs 5]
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

REPO_ROOT = Path(__file__).resolve().parent.parent
SEED = "1"

# (target name, measured command, limit as a ratio to du)
RATIO_TARGETS = [("vazere <= 0.40 x du", "vazere", 0.40), ("vazere --threads 1 <= 0.65 x du", "vazere-1", 0.65)]
RSS_LIMIT_MIB = 16.0
GNU_TIME = "/usr/bin/time" if os.access("/usr/bin/time", os.X_OK) else None


def parse_args():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default="build/release", help="build directory holding cli/vazere")
    ap.add_argument("--generator", help="make_tree.py (default: $VAZERE_TREE_GENERATOR, "
                                        "else ../shared/bench/make_tree.py beside the repository)")
    ap.add_argument("--scales", default="0.25,1,2", help="comma-separated tree scales (default 0.25,1,2)")
    ap.add_argument("--runs", type=int, default=5, help="timed runs per command (default 5)")
    ap.add_argument("--work", default=os.path.join(tempfile.gettempdir(), "vazere-bench"),
                    help="where the trees are kept between runs")
    return ap.parse_args()


def generator_path(args):
    chosen = args.generator or os.environ.get("VAZERE_TREE_GENERATOR")
    return Path(chosen) if chosen else REPO_ROOT.parent / "shared" / "bench" / "make_tree.py"


def remove_tree(path):
    # Generated trees may hold directories without permissions.
    subprocess.run(["chmod", "-R", "u+rwx", str(path)], stderr=subprocess.DEVNULL)
    shutil.rmtree(path, ignore_errors=True)


def ensure_tree(generator, work, scale):
    """The tree for `scale`, made unless a complete one is already there. Returns (tree, expect, summary)."""
    base = work / f"scale-{scale}-seed-{SEED}"
    tree, expect, summary = base / "home", base / "expected.tsv", base / "summary.txt"
    if summary.exists() and tree.is_dir() and expect.exists():
        return tree, expect, summary.read_text()
    remove_tree(base)
    base.mkdir(parents=True)
    print(f"making the scale {scale} tree in {base} ...", flush=True)
    made = subprocess.run([sys.executable, str(generator), str(tree), "--scale", scale, "--seed", SEED,
                           "--expect", str(expect)], capture_output=True, text=True)
    if made.returncode != 0:
        sys.exit(f"the generator failed:\n{made.stderr}")
    # Written last: its presence marks a complete tree.
    summary.write_text(made.stdout)
    return tree, expect, made.stdout


def unescape(field):
    """Undoes vazere's escaping of a path: \\\\, \\t, \\n, \\r and \\xNN."""
    out = bytearray()
    i = 0
    simple = {ord("\\"): b"\\", ord("t"): b"\t", ord("n"): b"\n", ord("r"): b"\r"}
    while i < len(field):
        if field[i] != ord("\\"):
            out.append(field[i])
            i += 1
        elif field[i + 1] == ord("x"):
            out.append(int(field[i + 2:i + 4], 16))
            i += 4
        else:
            out += simple[field[i + 1]]
            i += 2
    return bytes(out)


def vazere_hits(output):
    hits = []
    for line in output.splitlines():
        category, size, _size_text, path = line.split(b"\t")
        hits.append((category, int(size), unescape(path)))
    return hits


def expected_hits(expect):
    hits = []
    for line in expect.read_bytes().splitlines():
        category, size, path = line.split(b"\t", 2)
        hits.append((category, int(size), path))
    return hits


def check_hits(vazere, tree, expect):
    """Problems found in vazere's hits, compared with the generator's list and with one thread."""
    problems = []
    outputs = {}
    for threads in ([], ["--threads", "1"]):
        run = subprocess.run([str(vazere), "scan", str(tree), "--mode", "all", *threads], capture_output=True)
        if run.returncode != 0:
            problems.append(f"vazere scan {' '.join(threads)} exited with {run.returncode}")
        outputs[tuple(threads)] = run.stdout
    found, wanted = vazere_hits(outputs[()]), expected_hits(expect)
    if found != wanted:
        missing = sorted(set(wanted) - set(found))
        extra = sorted(set(found) - set(wanted))
        problems.append(f"hits differ from the generator's list: {len(found)} found, {len(wanted)} expected, "
                        f"{len(missing)} missing (first: {missing[:1]}), {len(extra)} extra (first: {extra[:1]})")
    if outputs[("--threads", "1")] != outputs[()]:
        problems.append("output with --threads 1 differs from the default")
    return problems, len(found)


def run_timed(argv, report):
    """Wall seconds and peak resident memory (MiB, or None) of one run, output discarded.

    The memory comes from GNU time: a child spawned by this script would count the script's own
    memory, which its fork shares until the exec, in its peak.
    """
    measured = [GNU_TIME, "-f", "%M", "-o", report, *argv] if GNU_TIME else argv
    start = time.perf_counter()
    status = subprocess.run(measured, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode
    wall = time.perf_counter() - start
    if status not in (0, 1):  # du says 1 for an unreadable entry and still counts the rest
        sys.exit(f"{' '.join(argv)} failed with status {status}")
    if not GNU_TIME:
        return wall, None
    return wall, int(Path(report).read_text().split()[-1]) / 1024.0


def bench_scale(commands, runs, tree):
    """Median wall time and highest peak memory per command; the commands take turns each round."""
    with tempfile.NamedTemporaryFile() as report:
        for argv in commands.values():
            run_timed(argv + [str(tree)], report.name)  # warm the cache and the binaries
        walls = {name: [] for name in commands}
        peaks = {name: None for name in commands}
        for _ in range(runs):
            for name, argv in commands.items():
                wall, rss = run_timed(argv + [str(tree)], report.name)
                walls[name].append(wall)
                if rss is not None:
                    peaks[name] = max(peaks[name] or 0.0, rss)
    return {name: (statistics.median(walls[name]), peaks[name]) for name in commands}


def summary_counts(summary):
    for line in summary.splitlines():
        if line.startswith("files:"):
            return line.strip()
    return ""


def main():
    args = parse_args()
    build = Path(args.build) if Path(args.build).is_absolute() else REPO_ROOT / args.build
    vazere = build / "cli" / "vazere"
    generator = generator_path(args)
    if not vazere.exists():
        sys.exit(f"{vazere} is missing: build the release tree first")
    if not generator.exists():
        sys.exit(f"fixture generator {generator} not found: pass --generator or set VAZERE_TREE_GENERATOR")

    commands = {
        "du": ["du", "-sb"],
        "vazere": [str(vazere), "scan", "--mode", "all"],
        "vazere-1": [str(vazere), "scan", "--mode", "all", "--threads", "1"],
    }
    labels = {"du": "du -sb", "vazere": "vazere scan --mode all", "vazere-1": "vazere scan --mode all --threads 1",
              "gdu": "gdu -n -p -a -s"}
    if shutil.which("gdu"):
        commands["gdu"] = ["gdu", "-n", "-p", "-a", "-s"]
    else:
        print("note: gdu is not installed; its row is left out")
    if not GNU_TIME:
        print("note: /usr/bin/time (Debian package time) is missing; peak memory is not measured")

    print(f"{os.cpu_count()} processors, median of {args.runs} runs, warm cache, trees in {args.work}")
    wrong, missed = [], []
    for scale in args.scales.split(","):
        tree, expect, summary = ensure_tree(generator, Path(args.work), scale)
        problems, hits = check_hits(vazere, tree, expect)
        wrong += [f"scale {scale}: {p}" for p in problems]
        results = bench_scale(commands, args.runs, tree)
        du_wall = results["du"][0]

        print(f"\nscale {scale}: {summary_counts(summary)}  hits: {hits}, "
              f"{'as the generator expects' if not problems else 'WRONG'}")
        print(f"  {'command':<36} {'median s':>9} {'x du':>7} {'peak MiB':>9}")
        for name, (wall, rss) in results.items():
            rss_text = f"{rss:.1f}" if rss is not None else "n/a"
            print(f"  {labels[name]:<36} {wall:>9.3f} {wall / du_wall:>7.2f} {rss_text:>9}")
        for target, name, limit in RATIO_TARGETS:
            ratio = results[name][0] / du_wall
            held = ratio <= limit
            print(f"  target {target:<33} {ratio:.2f}  {'met' if held else 'MISSED'}")
            if not held:
                missed.append(f"scale {scale}: {target} ({ratio:.2f})")
        if GNU_TIME:
            rss = max(results["vazere"][1], results["vazere-1"][1])
            held = rss <= RSS_LIMIT_MIB
            print(f"  target {'vazere peak memory <= 16 MiB':<33} {rss:.1f}  {'met' if held else 'MISSED'}")
            if not held:
                missed.append(f"scale {scale}: vazere peak memory {rss:.1f} MiB")

    print()
    for title, items in (("wrong results", wrong), ("targets missed", missed)):
        if items:
            print(f"{title}:\n  " + "\n  ".join(items))
    if not wrong and not missed:
        print("hits as expected and every target met")
    # Wrong results fail the run; speed depends on the machine and is only reported.
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
