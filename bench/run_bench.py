#!/usr/bin/env python3
"""Times `vazere scan` against `du -sb` and `gdu` on generated fixture trees.

For each scale: make the tree with the fixture generator, bench/make_tree.py (or reuse the one it
made before), check that vazere reports exactly the hits the generator expects, warm the cache,
then time every command (median of --runs, the commands taking turns) and print wall times, ratios
to du and peak memory.

Then, on the --cold-scale tree, the same with the page cache dropped before every run (needs root;
otherwise the table says why it is left out): vazere's default against every thread count from 1 to
64, du, gdu and ncdu; how long vazere takes to stop after Ctrl-C on a cold scan; and `vazere remove`
against `rm -rf` on copies of the same hits, cold and warm.

    python3 bench/run_bench.py --build build/release [--scales 0.25,1,2] [--runs 5] [--cold-runs 3]
"""

import argparse
import hashlib
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

REPO_ROOT = Path(__file__).resolve().parent.parent
GENERATOR = REPO_ROOT / "bench" / "make_tree.py"
# What the trees and their expected hits follow from: a change to any of these makes them anew.
GENERATOR_SOURCES = [GENERATOR, *sorted((REPO_ROOT / "bench" / "fixture_tree").glob("*.py")),
                     REPO_ROOT / "scanner" / "include" / "catalogue.h"]
SEED = "1"

# (target name, measured command, limit as a ratio to du)
RATIO_TARGETS = [("vazere <= 0.40 x du", "vazere", 0.40), ("vazere --threads 1 <= 0.65 x du", "vazere-1", 0.65)]
RSS_LIMIT_MIB = 16.0
GNU_TIME = "/usr/bin/time" if os.access("/usr/bin/time", os.X_OK) else None


def parse_args():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default="build/release", help="build directory holding cli/vazere")
    ap.add_argument("--scales", default="0.25,1,2", help="comma-separated tree scales (default 0.25,1,2)")
    ap.add_argument("--runs", type=int, default=5, help="timed runs per command (default 5)")
    ap.add_argument("--work", default=os.path.join(tempfile.gettempdir(), "vazere-bench"),
                    help="where the trees are kept between runs")
    ap.add_argument("--cold-scale", default="1", help="tree scale of the cold-cache tables (default 1; "
                                                      "empty leaves them out)")
    ap.add_argument("--cold-runs", type=int, default=3, help="runs per command with a cold cache (default 3)")
    return ap.parse_args()


def generator_digest():
    digest = hashlib.sha256()
    for source in GENERATOR_SOURCES:
        digest.update(source.read_bytes())
    return digest.hexdigest()


def remove_tree(path):
    # Generated trees may hold directories without permissions.
    subprocess.run(["chmod", "-R", "u+rwx", str(path)], stderr=subprocess.DEVNULL)
    shutil.rmtree(path, ignore_errors=True)


def ensure_tree(work, scale):
    """The tree for `scale`, made unless a complete one of this generator is already there.
    Returns (tree, expect, summary)."""
    base = work / f"scale-{scale}-seed-{SEED}"
    tree, expect, summary, stamp = base / "home", base / "expected.tsv", base / "summary.txt", base / "generator"
    digest = generator_digest()
    if summary.exists() and tree.is_dir() and expect.exists() and stamp.exists() and stamp.read_text() == digest:
        return tree, expect, summary.read_text()
    remove_tree(base)
    base.mkdir(parents=True)
    print(f"making the scale {scale} tree in {base} ...", flush=True)
    made = subprocess.run([sys.executable, str(GENERATOR), str(tree), "--scale", scale, "--seed", SEED,
                           "--expect", str(expect)], capture_output=True, text=True)
    if made.returncode != 0:
        sys.exit(f"the generator failed:\n{made.stderr}")
    stamp.write_text(digest)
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


THREAD_SWEEP = [1, 2, 4, 8, 16, 32, 64]
DROP_CACHES = Path("/proc/sys/vm/drop_caches")
# (target, measured command, limit as a ratio to the fastest thread count)
SWEEP_TARGETS = {"warm": 1.10, "cold": 1.15}
STOP_LIMIT_MS = 100.0


def why_no_cold_cache():
    """Why the page cache cannot be dropped here, or None when it can."""
    if os.geteuid() != 0:
        return "dropping the page cache needs root"
    if not os.access(DROP_CACHES, os.W_OK):
        return f"{DROP_CACHES} is not writable here"
    return None


def drop_caches():
    subprocess.run(["sync"], check=True)
    DROP_CACHES.write_text("3\n")


def sweep_commands(vazere):
    commands = {"vazere": [str(vazere), "scan", "--mode", "all"]}
    for threads in THREAD_SWEEP:
        commands[f"vazere-{threads}"] = [str(vazere), "scan", "--mode", "all", "--threads", str(threads)]
    return commands


def timed_rounds(commands, runs, tree, cold):
    """Median wall time and highest peak memory per command, the commands taking turns each round."""
    walls = {name: [] for name in commands}
    peaks = {name: None for name in commands}
    with tempfile.NamedTemporaryFile() as report:
        for _ in range(runs):
            for name, argv in commands.items():
                if cold:
                    drop_caches()
                wall, rss = run_timed(argv + [str(tree)], report.name)
                walls[name].append(wall)
                if rss is not None:
                    peaks[name] = max(peaks[name] or 0.0, rss)
    return {name: (statistics.median(walls[name]), peaks[name], walls[name]) for name in commands}


def print_sweep(title, results, du_wall, limit, missed):
    """The default and every thread count, as ratios to du and to the fastest count."""
    best = min(results[f"vazere-{n}"][0] for n in THREAD_SWEEP)
    print(f"  {'command':<36} {'median s':>9} {'x du':>7} {'x best':>7} {'peak MiB':>9}  runs")
    for name, (wall, rss, walls) in results.items():
        label = "vazere scan (default threads)" if name == "vazere" else f"vazere scan --threads {name[7:]}"
        rss_text = f"{rss:.1f}" if rss is not None else "n/a"
        runs = " ".join(f"{w:.2f}" for w in walls)
        print(f"  {label:<36} {wall:>9.3f} {wall / du_wall:>7.2f} {wall / best:>7.2f} {rss_text:>9}  {runs}")
    ratio = results["vazere"][0] / best
    held = ratio <= limit
    print(f"  target {title + ' default <= ' + format(limit, '.2f') + ' x fastest count':<33} {ratio:.2f}  "
          f"{'met' if held else 'MISSED'}")
    if not held:
        missed.append(f"{title}: default {ratio:.2f} x the fastest thread count")
    peaks = [rss for _, rss, _ in results.values() if rss is not None]
    if peaks:
        held = max(peaks) <= RSS_LIMIT_MIB
        print(f"  target {title + ' peak memory <= 16 MiB':<33} {max(peaks):.1f}  {'met' if held else 'MISSED'}")
        if not held:
            missed.append(f"{title}: vazere peak memory {max(peaks):.1f} MiB")


def stop_latency(vazere, tree, after):
    """Milliseconds from Ctrl-C, sent `after` seconds into a cold scan, to the end of vazere."""
    drop_caches()
    process = subprocess.Popen([str(vazere), "scan", "--mode", "all", str(tree)], stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    time.sleep(after)
    sent = time.perf_counter()
    process.send_signal(signal.SIGINT)
    status = process.wait()
    ended = time.perf_counter()
    return (ended - sent) * 1000.0, status


REMOVAL_BYTES = 256 * 1024 * 1024


def copy_hits(expect, tree, target):
    """Copies the hits of `expect` (paths below `tree`) to the same places below `target`, in path
    order until REMOVAL_BYTES are copied, so that a round of copies stays quick."""
    hits = []
    copied = 0
    for _category, size, path in expected_hits(expect):
        if copied >= REMOVAL_BYTES:
            break
        if os.path.islink(path):
            continue  # `vazere remove` refuses a tree through a link, as it should
        copied += size
        relative = os.path.relpath(os.fsdecode(path), tree)
        destination = target / relative
        destination.parent.mkdir(parents=True, exist_ok=True)
        subprocess.run(["cp", "-a", "--", os.fsdecode(path), str(destination)], check=True)
        hits.append(str(destination))
    return hits


def removal_rounds(vazere, expect, tree, work, runs):
    """Median wall seconds of `vazere remove` and `rm -rf` on fresh copies of the hits, cold and warm."""
    commands = {"vazere remove": [str(vazere), "remove"], "rm -rf": ["rm", "-rf", "--"]}
    walls = {(name, cold): [] for name in commands for cold in (True, False)}
    copies = work / "removal-copies"
    for _ in range(runs):
        for cold in (True, False):
            for name, argv in commands.items():
                remove_tree(copies)
                hits = copy_hits(expect, tree, copies)
                if cold:
                    drop_caches()
                else:
                    subprocess.run(["du", "-sb", str(copies)], stdout=subprocess.DEVNULL)
                start = time.perf_counter()
                status = subprocess.run(argv + hits, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                walls[(name, cold)].append(time.perf_counter() - start)
                left = [hit for hit in hits if os.path.lexists(hit)]
                if status.returncode != 0 or left:
                    sys.exit(f"{name} failed with status {status.returncode}, {len(left)} hits left")
    remove_tree(copies)
    return {key: statistics.median(values) for key, values in walls.items()}, len(hits)


def cold_tables(args, vazere, missed):
    scale = args.cold_scale
    print(f"\ncold cache, scale {scale}: page cache dropped before every run, median of {args.cold_runs}")
    reason = why_no_cold_cache()
    if reason:
        print(f"  left out: {reason}")
        return
    tree, expect, summary = ensure_tree(Path(args.work), scale)
    print(f"  {summary_counts(summary)}")
    commands = sweep_commands(vazere)
    commands["du"] = ["du", "-sb"]
    if shutil.which("gdu"):
        commands["gdu"] = ["gdu", "-n", "-p", "-a", "-s"]
    if shutil.which("ncdu"):
        commands["ncdu"] = ["ncdu", "-0", "-x", "-o", "/dev/null"]
    results = timed_rounds(commands, args.cold_runs, tree, cold=True)
    du_wall = results["du"][0]
    print_sweep("cold", {name: value for name, value in results.items() if name.startswith("vazere")}, du_wall,
                SWEEP_TARGETS["cold"], missed)
    for name, label in (("du", "du -sb"), ("gdu", "gdu -n -p -a -s"), ("ncdu", "ncdu -0 -x -o /dev/null")):
        if name in results:
            wall, rss, walls = results[name]
            rss_text = f"{rss:.1f}" if rss is not None else "n/a"
            print(f"  {label:<36} {wall:>9.3f} {wall / du_wall:>7.2f} {'':>7} {rss_text:>9}  "
                  + " ".join(f"{w:.2f}" for w in walls))
    if "ncdu" not in results:
        print("  (ncdu is not installed; its row is left out)")

    # Ctrl-C a second into a cold scan: the threads finish what they hold and the program ends.
    latencies = []
    for _ in range(args.cold_runs):
        latency, status = stop_latency(vazere, tree, 1.0)
        if status != 130:
            sys.exit(f"vazere scan ended with {status} after Ctrl-C, not 130")
        latencies.append(latency)
    worst = max(latencies)
    held = worst <= STOP_LIMIT_MS
    print(f"  stop after Ctrl-C, cold (ms): " + " ".join(f"{v:.0f}" for v in latencies)
          + f"; target slowest <= {STOP_LIMIT_MS:.0f} ms {'met' if held else 'MISSED'}")
    if not held:
        missed.append(f"cold stop took {worst:.0f} ms")

    removal, count = removal_rounds(vazere, expect, tree, Path(args.work), args.cold_runs)
    print(f"\nremoval of copies of {count} hits of scale {scale} (the first "
          f"{REMOVAL_BYTES // (1024 * 1024)} MiB in path order), median of {args.cold_runs}")
    print(f"  {'command':<20} {'cold s':>8} {'warm s':>8}")
    for name in ("vazere remove", "rm -rf"):
        print(f"  {name:<20} {removal[(name, True)]:>8.3f} {removal[(name, False)]:>8.3f}")
    print(f"  {'vazere / rm':<20} {removal[('vazere remove', True)] / removal[('rm -rf', True)]:>8.2f} "
          f"{removal[('vazere remove', False)] / removal[('rm -rf', False)]:>8.2f}")


def summary_counts(summary):
    for line in summary.splitlines():
        if line.startswith("files:"):
            return line.strip()
    return ""


def main():
    args = parse_args()
    build = Path(args.build) if Path(args.build).is_absolute() else REPO_ROOT / args.build
    vazere = build / "cli" / "vazere"
    if not vazere.exists():
        sys.exit(f"{vazere} is missing: build the release tree first")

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
        tree, expect, summary = ensure_tree(Path(args.work), scale)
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

    if args.cold_scale:
        tree, _expect, _summary = ensure_tree(Path(args.work), args.cold_scale)
        commands = sweep_commands(vazere)
        commands["du"] = ["du", "-sb"]
        with tempfile.NamedTemporaryFile() as report:
            for argv in commands.values():
                run_timed(argv + [str(tree)], report.name)  # warm the cache and the binaries
        results = timed_rounds(commands, args.runs, tree, cold=False)
        print(f"\nwarm cache, scale {args.cold_scale}: every thread count, median of {args.runs}")
        print_sweep("warm", {name: value for name, value in results.items() if name != "du"},
                    results["du"][0], SWEEP_TARGETS["warm"], missed)
        cold_tables(args, vazere, missed)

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
