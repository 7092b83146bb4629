"""End-to-end test of the window: a person's way through it, through the accessibility bus only.

    window_e2e.py PROGRAM ARTIFACT_DIR

Runs inside a private X server and session bus (see run_window_e2e.sh). Shows the log, cancels and
then uses the folder dialog, picks "Full System" and "Home" again; scans a generated home directory
in the "AI Tools" mode, filters, expands a row, checks two of its entries, cleans them, then cleans
everything shown; goes through every appearance; scans again in the "NPM Modules" mode and cleans;
stops a scan of a large tree; closes the window. Checks every outcome on screen and on disk, saves a
screenshot of each appearance, and checks that the home and XDG directories hold exactly what they
held before, less the removals asked for.
Exit status 0 when all holds, 1 on the first failure (with the accessibility tree saved).
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import desktop
import fixture_home
from desktop import BUTTON_ROLES, TEXT_ROLES, Desktop, E2eFailure, action_names, do_action, has_state, wait_for
from fixture_home import format_size

SCAN_TIMEOUT = 30.0
# The large tree: projects of 200 folders and one node_modules each, 300 at first (made in about half a
# second in memory), doubled until a whole scan takes LARGE_SCAN_SECONDS.
LARGE_TREE_PROJECTS = 300
LARGE_TREE_FOLDERS = 200
LARGE_TREE_MAX_PROJECTS = 1200
LARGE_SCAN_SECONDS = 1.0
EVERYTHING_CLEAN = "Everything clean! ✨"
APPEARANCES = ["Dark", "Light", "System"]  # the drop-down's order


STARTED = time.monotonic()


def items(count):
    """A count of finds as the window words it."""
    return f"{count} item" if count == 1 else f"{count} items"


def freed_status(start):
    """A pattern of a cleaning's status that begins with `start` and tells what it freed."""
    return re.escape(start) + r" .+ freed\."


def step(text):
    print(f"[{time.monotonic() - STARTED:6.1f} s] {text}", flush=True)


def expect(condition, message):
    if not condition:
        raise E2eFailure(message)


def expect_equal(actual, expected, what):
    if actual != expected:
        raise E2eFailure(f"{what}: expected {expected!r}, got {actual!r}")


class Window:
    """The program's widgets, found the way a screen-reader user meets them."""

    def __init__(self, ui):
        self.ui = ui

    # --- widgets -------------------------------------------------------------------------------

    def start_button(self, showing=True):
        return self.ui.button(r"START SCAN|Start scan", showing=showing)

    def stop_button(self, showing=True):
        return self.ui.button(r"STOP|Stop scan|. SCANNING\.\.\.", showing=showing)

    def clean_selected_button(self):
        return self.ui.button(r"Clean Selected.*")

    def clean_all_button(self):
        return self.ui.button(r"Clean All \(Visible\).*")

    def footer_texts(self):
        """The footer's labels: "VO Rededad Edavuro", the target and, last, the status line."""
        target = wait_for("the target display", lambda: self.ui.find(TEXT_ROLES, r"Target: .*"))
        footer = target.parent
        return [child.name or "" for child in (footer.getChildAtIndex(i) for i in range(footer.childCount))
                if child is not None and child.getRoleName() in TEXT_ROLES]

    def status(self):
        return self.footer_texts()[-1]

    def target(self):
        return next(text for text in self.footer_texts() if text.startswith("Target: "))

    def wait_target(self, path):
        return wait_for(f"the target {path!r}", lambda: self.target() == f"Target: {path}")

    def wait_status(self, pattern, timeout=10.0):
        return wait_for(f"the status line /{pattern}/",
                        lambda: re.fullmatch(pattern, self.status()), timeout)

    def header_texts(self):
        """Title, description and count of the section header, in that order."""
        title = wait_for("the section header", lambda: self.ui.find(TEXT_ROLES, r"(AI Tools|NPM Modules) Cleanup"))
        header = title.parent
        while header.getRoleName() != "frame" and header.parent is not None:
            header = header.parent  # up to the header's panel, which holds the count too
        return [node.name or "" for node in self.ui.nodes(header) if node.getRoleName() in TEXT_ROLES]

    def header_count(self):
        return self.header_texts()[-1]

    def filter_bar(self):
        label = wait_for("the filter bar", lambda: self.ui.find(TEXT_ROLES, r"Filters:"))
        return label.parent

    def bubbles(self):
        """The filter bubbles' labels in order; placeholders too, which may be met as text."""
        labels = []
        for node in self.ui.nodes(self.filter_bar()):
            name = node.name or ""
            if node.getRoleName() not in BUTTON_ROLES + TEXT_ROLES or name == "Filters:":
                continue
            if re.search(r"☐|☑|check all", name, re.IGNORECASE):
                continue  # the bulk check buttons
            labels.append(re.sub(r"^Filter:\s*", "", name))
        return labels

    def bubble(self, label):
        return wait_for(f"the filter bubble {label!r}", lambda: self.ui.find(
            BUTTON_ROLES, r"(Filter:\s*)?" + re.escape(label), root=self.filter_bar()))

    def press_for_dialog(self, node):
        """Presses a button that opens a modal dialog. With the mouse, as a person does: the program
        answers a press action only once the dialog it opened has closed."""
        self.ui.click_centre(node)

    def log_text(self):
        log = wait_for("the activity log", lambda: self.ui.find(("text",), r".*"))
        return log.queryText().getText(0, -1)

    # --- the results list ----------------------------------------------------------------------

    def row_name_matches(self, name, path):
        return name == path or name.endswith(", " + path)

    def rows(self):
        """Names of the list's rows (not their entries), in screen order: the expandable lines."""
        return [name for _, name, states in self.ui.lines() if "expandable" in states]

    def row_paths(self):
        # "Claude, 18.95 KB, /home/u/.claude": neither category nor size holds a "/".
        return [name[name.find("/"):] for name in self.rows()]

    def line(self, matcher, what):
        def probe():
            for node, name, states in self.ui.lines():
                if matcher(name):
                    return node, name, states
            return None

        return wait_for(what, probe)

    def row_line(self, path):
        return self.line(lambda name: self.row_name_matches(name, path), f"the row of {path}")

    def entry_matches(self, name, entry):
        return re.search(r"(^|[\s/])" + re.escape(entry) + r"($|[,\s])", name) is not None

    def entry_lines(self, row_path):
        """(name, states) of the entry lines below a row, up to the next row."""
        lines = self.ui.lines()
        start = next(i for i, (_, name, _) in enumerate(lines) if self.row_name_matches(name, row_path))
        entries = []
        for _, name, states in lines[start + 1:]:
            if "expandable" in states:
                break
            entries.append((name, states))
        return entries

    def set_line_check(self, matcher, what, checked):
        """Checks or unchecks a line through its own action, as a screen reader does."""
        node, name, states = self.line(matcher, what)
        if ("checked" in states) == checked:
            return
        expect(do_action(node, r"Toggle"), f"{what} ({name!r}) has no Toggle action: {action_names(node)}")
        wait_for(f"{what} to become {'checked' if checked else 'unchecked'}",
                 lambda: ("checked" in self.line(matcher, what)[2]) == checked)

    def expand_row(self, path):
        node, name, states = self.row_line(path)
        if "expanded" in states:
            return
        expect(do_action(node, r"Expand"), f"the row {name!r} has no Expand action: {action_names(node)}")
        wait_for(f"the row of {path} to expand", lambda: "expanded" in self.row_line(path)[2])

    # --- appearance ----------------------------------------------------------------------------

    def appearance_menu(self):
        return wait_for("the appearance menu", lambda: self.ui.find(("combo box",), r".*"))

    def appearance(self):
        return self.selected_appearance(self.appearance_menu())

    def choose_appearance(self, wanted):
        combo = self.appearance_menu()
        items = [child.name for child in self.ui.nodes(combo) if child.getRoleName() in ("list item", "menu item")]
        expect_equal(items, APPEARANCES, "the appearance menu's choices")
        current = self.selected_appearance(combo)
        if current == wanted:
            return
        # A drop-down's items offer no action that chooses them: open it and pick with the keys,
        # as a keyboard user does. The open list holds the keyboard.
        self.ui.activate_window("Vazere Cleaner")
        expect(do_action(combo, r"ShowMenu|Open|Press"), "the appearance menu does not open")
        wait_for("the appearance list to open",
                 lambda: any(has_state(n, "showing") for n in self.ui.nodes(combo) if n.getRoleName() == "list"))
        steps = APPEARANCES.index(wanted) - APPEARANCES.index(current)
        for _ in range(abs(steps)):
            self.ui.key(desktop.KEY_DOWN if steps > 0 else desktop.KEY_UP)
            time.sleep(0.1)
        self.ui.key(desktop.KEY_RETURN)
        wait_for(f"the appearance {wanted!r}", lambda: self.selected_appearance(combo) == wanted)

    def selected_appearance(self, combo):
        if combo.name in APPEARANCES:
            return combo.name
        for node in self.ui.nodes(combo):
            if node.getRoleName() in ("list item", "menu item") and has_state(node, "selected"):
                return node.name
        return None


def screenshot(ui, path):
    """Saves the window's part of the screen; returns its mean grey level, 0 black to 1 white."""
    x, y, width, height = ui.extents(ui.frame())
    subprocess.run(["import", "-window", "root", "-crop", f"{width}x{height}+{x}+{y}", path],
                   check=True, timeout=30,
                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
    mean = subprocess.run(["convert", path, "-colorspace", "Gray", "-format", "%[fx:mean]", "info:"],
                          check=True, timeout=30, capture_output=True, text=True).stdout
    return float(mean)


def scratch_root():
    """Where the trees go: memory when the system offers it, since the large tree is made and
    removed on every run; otherwise the usual temporary directory."""
    shm = "/dev/shm"
    if os.path.isdir(shm) and os.access(shm, os.W_OK | os.X_OK):
        room = os.statvfs(shm)
        folders = LARGE_TREE_MAX_PROJECTS * (LARGE_TREE_FOLDERS + 4)
        if room.f_bavail * room.f_frsize >= 256 << 20 and (room.f_files == 0 or room.f_favail >= 2 * folders):
            return shm
    return tempfile.gettempdir()


def folder_dialog(ui):
    return ui.find(("dialog", "file chooser"), r".*", showing=True)


def open_folder_dialog(win):
    """Presses "Custom Folder" and returns the folder dialog that opens."""
    ui = win.ui
    win.press_for_dialog(ui.button(r"(Scan scope:\s*)?Custom Folder"))
    return wait_for("the folder dialog", lambda: folder_dialog(ui))


def scope_and_log(win, home):
    ui = win.ui
    step("Show Activity Logs")
    switch = wait_for("the logs switch", lambda: ui.find(BUTTON_ROLES + ("check box", "switch"),
                                                         r"Show Activity Logs"))
    expect(do_action(switch, r"Toggle|Press|Click"), f"the logs switch has no action: {action_names(switch)}")
    wait_for("the log to show", lambda: has_state(ui.find(("text",), r".*"), "showing"))

    step("Custom Folder, cancelled")
    log_before = win.log_text()
    dialog = open_folder_dialog(win)
    ui.press(wait_for("the dialog's Cancel", lambda: ui.find(BUTTON_ROLES, r"Cancel", root=dialog)))
    wait_for("the folder dialog to close", lambda: folder_dialog(ui) is None)
    expect_equal(win.target(), f"Target: {home}", "the target after a cancelled dialog")
    expect_equal(win.log_text(), log_before, "the log after a cancelled dialog")

    step("Custom Folder, chosen")
    chosen = os.path.join(home, "work")
    dialog = open_folder_dialog(win)
    entry = wait_for("the dialog's folder entry", lambda: next(
        (node for node in ui.find_all(("text", "entry"), r".*", root=dialog, showing=True)
         if has_state(node, "editable")), None))
    entry.queryEditableText().setTextContents(chosen)
    ui.press(wait_for("the dialog's Choose", lambda: ui.find(BUTTON_ROLES, r"Choose|Open|OK", root=dialog)))
    wait_for("the folder dialog to close", lambda: folder_dialog(ui) is None)
    win.wait_target(chosen)
    expect(win.log_text().endswith(f"Custom path: {chosen}\n") or win.log_text().endswith(f"Custom path: {chosen}"),
           f"no 'Custom path: {chosen}' as the log's last line: {win.log_text()[-200:]!r}")

    step("Full System, then Home")
    ui.press(ui.button(r"(Scan scope:\s*)?Full System"))
    win.wait_target("/")
    ui.press(ui.button(r"(Scan scope:\s*)?Home"))
    win.wait_target(home)


def close_window(session):
    step("closing the window")
    expect(desktop.close_window("Vazere Cleaner"), "no window titled Vazere Cleaner to close")
    process = session.app_process
    wait_for("the program to end after its window closed", lambda: process.poll() is not None)
    expect_equal(process.returncode, 0, "the program's exit status after its window closed")


def tree_changes(before, after):
    """What differs between two snapshots, briefly: added, removed and changed relative paths."""
    added = sorted(set(after) - set(before))
    removed = sorted(set(before) - set(after))
    changed = sorted(path for path in set(before) & set(after) if before[path] != after[path])
    return f"added {added[:10]}, removed {removed[:10]}, changed {changed[:10]}"


def ai_scan_and_clean(win, home, artifacts):
    ui = win.ui
    step("AI Tools: START SCAN")
    expect_equal(win.status(), "Ready to scan", "the status line at start")
    ui.press(win.start_button())
    total = sum(fixture_home.bytes_below(path) for path, _ in fixture_home.AI_HITS)
    hits = len(fixture_home.AI_HITS)
    win.wait_status(re.escape(f"Found {items(hits)} — {format_size(total)}"), SCAN_TIMEOUT)
    win.start_button()
    expect_equal(win.header_count(), items(hits), "the section header's count")
    expect_equal(win.bubbles(), ["All", "Gemini", "Claude", "IDE Agents", "Other Tools"], "the filter bubbles")
    expected_rows = [f"{home}/{path}" for path, _ in fixture_home.AI_HITS]
    expect_equal(win.row_paths(), expected_rows, "the rows after the scan")
    for name, (path, cat) in zip(win.rows(), fixture_home.AI_HITS):
        if name != f"{home}/{path}":  # a row read out with its category and size
            expect_equal(name, f"{cat}, {format_size(fixture_home.bytes_below(path))}, {home}/{path}",
                         "a row's accessible name")
    expect(has_state(win.clean_selected_button(), "sensitive"), "Clean Selected is disabled after a scan")
    expect(f"Scan: {home} | mode: ai" in win.log_text(), "the scan's start is not in the log")

    step("filter Claude, expand its row, check two entries")
    claude = f"{home}/.claude"
    ui.press(win.bubble("Claude"))
    wait_for("only the Claude row", lambda: win.row_paths() == [claude])
    # Its description tells what removing it frees, as its tooltip does.
    description = win.row_line(claude)[0].description
    freed = f"Frees {format_size(fixture_home.allocated_below(claude))} on disk"
    expect(freed in description, f"the Claude row's description {description!r} does not tell {freed!r}")
    win.expand_row(claude)
    wait_for("the Claude row's entries",
             lambda: [e for e in fixture_home.CLAUDE_ENTRIES
                      if any(win.entry_matches(n, e) for n, _ in win.entry_lines(claude))]
             == fixture_home.CLAUDE_ENTRIES)
    entry_names = [name for name, _ in win.entry_lines(claude)]
    expect_equal(len(entry_names), len(fixture_home.CLAUDE_ENTRIES), "the number of entry lines")
    for name, entry in zip(entry_names, fixture_home.CLAUDE_ENTRIES):
        expect(win.entry_matches(name, entry), f"entry line {name!r} is not {entry!r} (order: folders first)")
    for entry in fixture_home.CLAUDE_PICKED:
        win.set_line_check(lambda name, e=entry: win.entry_matches(name, e), f"the entry {entry}", True)
    checked = [entry for entry in fixture_home.CLAUDE_ENTRIES
               if any(win.entry_matches(n, entry) and "checked" in s for n, s in win.entry_lines(claude))]
    expect_equal(checked, [e for e in fixture_home.CLAUDE_ENTRIES if e in fixture_home.CLAUDE_PICKED],
                 "the checked entries")
    expect("checked" not in win.row_line(claude)[2], "checking entries checked their row")

    step("screenshots of both appearances")
    expect_equal(win.appearance(), "Dark", "the appearance at start")
    dark = screenshot(ui, os.path.join(artifacts, "window-dark.png"))
    win.choose_appearance("Light")
    # The window repaints in its own time after the switch: shoot until the picture is light.
    light_path = os.path.join(artifacts, "window-light.png")
    light = wait_for("a lighter window after choosing Light",
                     lambda: (lambda grey: grey if grey > dark + 0.2 else None)(screenshot(ui, light_path)))
    step(f"mean grey: dark {dark:.3f}, light {light:.3f}")
    win.choose_appearance("System")
    win.choose_appearance("Dark")

    step("Clean Selected")
    before = fixture_home.snapshot(home)
    ui.press(win.clean_selected_button())
    win.wait_status(freed_status(f"Cleaned {items(len(fixture_home.CLAUDE_PICKED))} —"))
    picked = [f".claude/{entry}" for entry in fixture_home.CLAUDE_PICKED]
    expect_equal(fixture_home.snapshot(home), fixture_home.without(before, picked),
                 "the home tree after Clean Selected (exactly the two checked entries gone)")
    log = win.log_text()
    for entry in picked:
        expect(f"Successfully deleted {home}/{entry}" in log, f"no removal line for {entry} in the log")
    expect_equal(win.row_paths(), [claude], "the rows after Clean Selected")

    step("Clean All (Visible) with All")
    ui.press(win.bubble("All"))
    # Every row back in the order of the scan, whatever filter was chosen on the way.
    wait_for("every row back", lambda: win.row_paths() == expected_rows)
    ui.press(win.clean_all_button())
    win.wait_status(freed_status(EVERYTHING_CLEAN))
    wait_for("the single bubble " + EVERYTHING_CLEAN, lambda: win.bubbles() == [EVERYTHING_CLEAN])
    expect_equal(win.rows(), [], "the rows after Clean All")
    expect(not has_state(win.clean_selected_button(), "sensitive"), "Clean Selected stays enabled")
    expect(not has_state(win.clean_all_button(), "sensitive"), "Clean All (Visible) stays enabled")
    expect_equal(win.header_count(), "0 items", "the header count after cleaning (the rows left)")
    gone = [path for path, _ in fixture_home.AI_HITS]
    expect_equal(fixture_home.snapshot(home), fixture_home.without(before, gone),
                 "the home tree after Clean All (found folders gone, all else intact)")


def npm_scan_and_clean(win, home):
    ui = win.ui
    step("NPM Modules: choose the mode, START SCAN")
    radio = wait_for("the NPM Modules choice",
                     lambda: ui.find(("radio button",), r"(Scan mode:\s*)?NPM Modules"))
    expect(do_action(radio, r"Toggle|Press|Click|Check"), "the NPM Modules choice has no action")
    wait_for("the NPM header", lambda: win.header_texts()[0] == "NPM Modules Cleanup")
    expect_equal(win.header_count(), "", "the header count after a mode change")
    before = fixture_home.snapshot(home)
    ui.press(win.start_button())
    total = sum(fixture_home.bytes_below(path) for path, _ in fixture_home.NPM_HITS)
    hits = len(fixture_home.NPM_HITS)
    win.wait_status(re.escape(f"Found {items(hits)} — {format_size(total)}"), SCAN_TIMEOUT)
    expect_equal(win.header_count(), items(hits), "the NPM header count")
    expect_equal(win.bubbles(), ["All", "Node Modules"], "the NPM filter bubbles")
    expect_equal(win.row_paths(), [f"{home}/{path}" for path, _ in fixture_home.NPM_HITS], "the NPM rows")
    expect(f"Scan: {home} | mode: npm" in win.log_text(), "the NPM scan's start is not in the log")

    step("Clean All (Visible) with Node Modules")
    ui.press(win.bubble("Node Modules"))
    ui.press(win.clean_all_button())
    win.wait_status(freed_status(EVERYTHING_CLEAN))
    expect_equal(fixture_home.snapshot(home), fixture_home.without(before, [p for p, _ in fixture_home.NPM_HITS]),
                 "the home tree after cleaning node_modules")


def timed_scan(win, expected_status):
    pressed = time.monotonic()
    win.ui.press(win.start_button())
    win.wait_status(expected_status, SCAN_TIMEOUT)
    return time.monotonic() - pressed


def stop_large_scan(win, home):
    """STOP in the middle of a walk. The tree grows until a whole scan of it takes a while on this
    machine, so that a STOP pressed at once lands well inside the walk however fast the machine is."""
    ui = win.ui
    root = os.path.join(home, "large")
    projects = 0
    while True:
        made = time.monotonic()
        more = LARGE_TREE_PROJECTS if projects == 0 else projects
        fixture_home.make_large_tree(root, projects, more, LARGE_TREE_FOLDERS)
        projects += more
        step(f"STOP: {projects} projects, {projects * (LARGE_TREE_FOLDERS + 4)} folders "
             f"(made in {time.monotonic() - made:.1f} s); a whole scan first")
        size = format_size(projects * len(fixture_home.LARGE_TREE_FILE))
        took = timed_scan(win, re.escape(f"Found {items(projects)} — {size}"))
        step(f"the whole scan took {took:.2f} s")
        if took >= LARGE_SCAN_SECONDS or projects >= LARGE_TREE_MAX_PROJECTS:
            break

    log_before = len(win.log_text())
    stop = win.stop_button(showing=None)  # found while hidden, so that it is pressed at once
    ui.press(win.start_button())
    wait_for("STOP to show", lambda: has_state(stop, "showing"), interval=0.01)
    pressed = time.monotonic()
    ui.press(stop)
    wait_for("STOP to be disabled", lambda: not has_state(stop, "sensitive"))
    wait_for("the scan to end after STOP", lambda: has_state(win.start_button(showing=None), "showing")
             and win.status() != "Scanning...", SCAN_TIMEOUT)
    step(f"the scan ended {time.monotonic() - pressed:.2f} s after STOP: {win.status()!r}")
    log = win.log_text()[log_before:]
    expect("Stopping scan..." in log, f"no 'Stopping scan...' in the log: {log!r}")
    expect(not has_state(stop, "sensitive"), "STOP was enabled again before the next scan")
    status = win.status()
    if status == "Stopped: nothing found":
        expect("Scan stopped. Nothing found before the stop." in log, "the stopped scan's end is not in the log")
        expect_equal(win.bubbles(), ["No results"], "the bubbles after a stopped scan that found nothing")
        return
    found = re.fullmatch(r"Stopped: (\d+) items? found — .+", status)
    expect(found is not None, f"unexpected status after STOP: {status!r}")
    count = int(found.group(1))
    expect(count < projects, f"STOP did not cut the scan short: {count} of {projects} found")
    expect(f"Scan stopped. {items(count)} found before the stop (" in log,
           "the stopped scan's end is not in the log")
    expect_equal(len(win.rows()), count, "the rows of the stopped scan")
    expect_equal(win.header_count(), items(count), "the header count of the stopped scan")


def run(program, artifacts, work):
    home = os.path.join(work, "home")
    os.makedirs(home)
    fixture_home.make_home(home)
    initial = fixture_home.snapshot(home)
    config_root = os.path.join(work, "session")
    # The user's own XDG directories, each with something of the user's in it.
    user_dirs = {"HOME": home}
    for variable, name in desktop.XDG_DIRS.items():
        user_dirs[variable] = os.path.join(config_root, name)
        os.makedirs(user_dirs[variable])
        with open(os.path.join(user_dirs[variable], "kept.txt"), "w") as out:
            out.write(f"{variable} of the user\n")
    before = {variable: fixture_home.snapshot(path) for variable, path in user_dirs.items()}
    with Desktop(program, home, config_root, os.path.join(artifacts, "program.log")) as session:
        ui = session.start()
        try:
            win = Window(ui)
            win.start_button()
            step("window up")
            expect_equal(fixture_home.snapshot(home), initial, "the home tree after the program started")
            scope_and_log(win, home)
            ai_scan_and_clean(win, home, artifacts)
            npm_scan_and_clean(win, home)
            stop_large_scan(win, home)
            close_window(session)
        except BaseException:
            try:
                with open(os.path.join(artifacts, "accessibility-tree.txt"), "w") as out:
                    out.write(ui.dump())
            except Exception as error:
                print(f"could not save the accessibility tree: {error}", file=sys.stderr)
            raise

    step("the home and XDG directories after the whole run")
    shutil.rmtree(os.path.join(home, "large"))  # the test's own tree
    removed = [path for path, _ in fixture_home.AI_HITS + fixture_home.NPM_HITS]
    for variable, path in user_dirs.items():
        expected = fixture_home.without(before[variable], removed) if variable == "HOME" else before[variable]
        after = fixture_home.snapshot(path)
        expect(after == expected, f"{variable} is not as it was but for the removals: {tree_changes(expected, after)}")


def on_terminate(*_):
    # Once: the end that follows (program, bus, trees) must not be cut short by a second signal.
    signal.signal(signal.SIGTERM, signal.SIG_IGN)
    sys.exit(143)


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    program, artifacts = os.path.abspath(argv[1]), os.path.abspath(argv[2])
    os.makedirs(artifacts, exist_ok=True)
    signal.signal(signal.SIGTERM, on_terminate)
    work = os.path.realpath(tempfile.mkdtemp(prefix="vazere-e2e-", dir=scratch_root()))
    try:
        run(program, artifacts, work)
    except E2eFailure as failure:
        step(f"FAILED: {failure}")
        print(f"artifacts: {artifacts}", flush=True)
        return 1
    finally:
        shutil.rmtree(work, ignore_errors=True)
    step("all passed")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
