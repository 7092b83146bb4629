"""End-to-end test of what a screen-reader user hears: the window read aloud by the real Orca.

    orca_e2e.py PROGRAM ARTIFACT_DIR

Runs inside a private X server and session bus (run_window_e2e.sh), with a window manager, the
accessibility bus and Orca beside the program (screen_reader.py). Scans a generated home, goes into
the results list, checks, expands and collapses a row, checks and unchecks all, visits a filter
bubble, a scope button and the appearance drop-down, and cleans the checked row: at each step it
compares what Orca said with what the user needs to hear (NEEDS).

A need whose `missing` gives a reason is one the window does not meet yet: its step still runs and
reports what Orca said, and the test fails if Orca says what is needed after all, so that the need
is switched on (its reason taken out) as soon as the window meets it. What Orca said at every step
goes into orca-transcript.txt among the artifacts.

Exit status 0 when every need holds as stated, 1 otherwise, 77 (skipped) where Orca cannot run.
"""

import os
import re
import shutil
import signal
import sys
import tempfile
import time
from contextlib import ExitStack

import desktop
import fixture_home
from desktop import Desktop, E2eFailure, do_action, has_state, wait_for
from fixture_home import format_size
from screen_reader import Orca, OrcaUnavailable, WindowManager, press
from window_e2e import SCAN_TIMEOUT, Window

# A wait for something the window or Orca will do: a liveness bound only.
LIVENESS_SECONDS = 30.0
SKIPPED = 77
# More than the window has controls that take the focus.
TAB_STOPS = 40

# The words of a state that Orca 43 speaks for a chosen control: "checked" (check box), "selected"
# (radio button) or "pressed" (toggle button), and their negation for the others of its group.
CHOSEN = r"(?<!not )\b(checked|selected|pressed)\b"
NOT_CHOSEN = r"\bnot (checked|selected|pressed)\b"
# A row's check box ("selected" alone would be met by the selection line, "1 selected · ...").
CHECKED = r"(?<!not )\bchecked\b"


class Need:
    """What the user needs to hear after an action: `pattern`, searched for in each utterance, its
    {names} filled in from the run's facts (and escaped) first."""

    def __init__(self, action, hear, pattern, missing=None):
        self.action = action
        self.hear = hear
        self.pattern = pattern
        self.missing = missing

    def matches(self, text, facts):
        escaped = {name: re.escape(value) for name, value in facts.items()}
        return re.search(self.pattern.format(**escaped), text) is not None


# What each step must make Orca say. Switch a need on by removing its `missing` reason once the
# window meets it.
NEEDS = {
    "scan ended": Need(
        "F5, then the scan ends", "the scan's result",
        r"{found}"),
    "list named": Need(
        "focus into the results list", "the list", r"^Results tree\b"),
    "list row": Need(
        "focus into the results list", "the row in focus", r"{first_row}"),
    "next row": Need(
        "Down", "the next row, collapsed", r"{second_row}.*\bcollapsed\b"),
    "row checked": Need(
        "Space on a row", '"checked"', CHECKED),
    "selection after check": Need(
        "Space on a row", "the selection line", r"{selection_one}"),
    "row unchecked": Need(
        "Space on the row again", '"not checked"', r"\bnot checked\b"),
    "row expanded": Need(
        "Right on the row", '"expanded"', r"\bexpanded\b"),
    "row collapsed": Need(
        "Left on the row", '"collapsed"', r"\bcollapsed\b"),
    "all checked": Need(
        "Ctrl+A", "the selection line", r"{selection_all}"),
    "none checked": Need(
        "Ctrl+Shift+A", "the selection line", r"{selection_none}"),
    "chosen filter": Need(
        'focus on the filter bubble "All", the one chosen', "that it is chosen", CHOSEN),
    "other filter": Need(
        'focus on the filter bubble "Claude"', "that it is not chosen", NOT_CHOSEN),
    "chosen scope": Need(
        'focus on the scope button "Home", the one chosen', "that it is chosen", CHOSEN),
    "appearance": Need(
        "focus on the Appearance drop-down", 'its value, "Dark"', r"\bDark\b"),
    "appearance changed": Need(
        "Down on the Appearance drop-down", 'the new value, "Light"', r"\bLight\b"),
    "cleaning ended": Need(
        "Enter on Clean Selected, then the cleaning ends", "the cleaning's result",
        r"{cleaned}"),
}

STARTED = time.monotonic()


def step(text):
    print(f"[{time.monotonic() - STARTED:6.1f} s] {text}", flush=True)


class Outcomes:
    """What Orca said at each step, held against NEEDS."""

    def __init__(self, orca, facts, transcript_path):
        self.orca = orca
        self.facts = facts
        self.transcript = open(transcript_path, "w", encoding="utf-8")
        self.problems = []

    def close(self):
        self.transcript.close()

    def check(self, keys, since):
        """Holds the speech after `since` against the needs named `keys`, once Orca has said all
        it will about what happened so far. A need that is met is waited for first, so that it
        may come late."""
        for key in keys:
            need = NEEDS[key]
            if need.missing is None:
                try:
                    self.orca.log.wait_for(need.hear, lambda text: need.matches(text, self.facts), since,
                                           LIVENESS_SECONDS)
                except E2eFailure:
                    pass  # told below, with the whole speech
        self.orca.settle(LIVENESS_SECONDS)
        spoken = self.orca.log.since(since, key_echoes=True)
        texts = [u.text for u in spoken if not u.is_key_echo]
        self.transcript.write(f"## {', '.join(keys)}: {NEEDS[keys[0]].action}\n")
        for utterance in spoken:
            self.transcript.write(utterance.line + "\n")
        self.transcript.write("\n")
        self.transcript.flush()
        for key in keys:
            need = NEEDS[key]
            heard = any(need.matches(text, self.facts) for text in texts)
            if need.missing is None and heard:
                step(f"  ok     {key}: {need.hear}")
            elif need.missing is None:
                step(f"  FAILED {key}: Orca did not say {need.hear}; it said {texts!r}")
                self.problems.append(f"{key}: Orca did not say {need.hear} ({texts!r})")
            elif heard:
                step(f"  FIXED  {key}: Orca says {need.hear} now ({texts!r})")
                self.problems.append(f"{key}: Orca says {need.hear} now; take its `missing` reason out of NEEDS")
            else:
                step(f"  xfail  {key}: no {need.hear} ({need.missing}); Orca said {texts!r}")


def quiet_mark(orca):
    """The speech position once Orca has said all it will about what happened so far."""
    orca.settle(LIVENESS_SECONDS)
    return orca.log.mark()


def focus(win, node, what):
    """Gives the keyboard focus to `node` as a click would, through its accessible action."""
    if not do_action(node, r"SetFocus"):
        raise E2eFailure(f"{what} has no SetFocus action: {desktop.action_names(node)}")
    wait_for(f"{what} to have the focus", lambda: has_state(node, "focused"))


def tab_to(orca, node, what):
    """Presses Tab until `node` has the focus, as a keyboard user gets to a control that offers no
    way to focus it directly; returns the speech position before the last Tab."""
    for _ in range(TAB_STOPS):
        since = quiet_mark(orca)
        press("Tab")
        # Orca tells every move of the focus: once it has, the window's focus is where it goes.
        orca.log.wait_for("where the focus went", lambda text: True, since, LIVENESS_SECONDS)
        if has_state(node, "focused"):
            return since
    raise E2eFailure(f"{what} did not get the focus after {TAB_STOPS} presses of Tab")


def row_states(win, path):
    return win.row_line(path)[2]


def run(program, artifacts, work):
    home = os.path.join(work, "home")
    os.makedirs(home)
    fixture_home.make_home(home)
    rows = [f"{home}/{path}" for path, _ in fixture_home.AI_HITS]
    first_row, claude = rows[0], f"{home}/.claude"
    if rows[1] != claude:
        raise E2eFailure(f"the fixture's second row is {rows[1]}, not {claude}")
    found = sum(fixture_home.bytes_below(path) for path, _ in fixture_home.AI_HITS)
    freed_all = sum(fixture_home.allocated_below(path) for path in rows)
    facts = {
        "found": f"Found {len(rows)} items — {format_size(found)}",
        "first_row": first_row,
        "second_row": claude,
        "selection_all": f"{len(rows)} selected · frees {format_size(freed_all)}",
        "selection_one": f"1 selected · frees {format_size(fixture_home.allocated_below(claude))}",
        "selection_none": "Nothing selected",
        "cleaned": f"Cleaned 1 item — {format_size(fixture_home.allocated_below(claude))} freed.",
    }
    config_root = os.path.join(work, "session")
    os.makedirs(config_root)

    with ExitStack() as stack:
        session = stack.enter_context(Desktop(program, home, config_root, os.path.join(artifacts, "program.log")))
        session.start_bus()
        window_manager = WindowManager(os.path.join(work, "window-manager"),
                                       os.path.join(artifacts, "window-manager.log"))
        stack.callback(window_manager.close)
        window_manager.start()
        orca = Orca(os.path.join(work, "orca"), os.path.join(artifacts, "orca-debug.log"),
                    os.path.join(artifacts, "orca.log"))
        stack.callback(orca.close)
        orca.start()
        step("Orca listens")

        since = quiet_mark(orca)
        ui = session.start_program()
        win = Window(ui)
        wait_for("the window to be active", lambda: has_state(win.ui.frame(), "active"), LIVENESS_SECONDS)
        win.start_button()
        orca.log.wait_for("the window's title", lambda text: text.startswith("Vazere Cleaner"), since,
                          LIVENESS_SECONDS)
        step(f"window up; Orca said {orca.log.texts_since(since)!r}")
        outcomes = Outcomes(orca, facts, os.path.join(artifacts, "orca-transcript.txt"))
        stack.callback(outcomes.close)
        try:
            walk(win, orca, outcomes, claude, rows)
        except BaseException:
            try:
                with open(os.path.join(artifacts, "accessibility-tree.txt"), "w") as out:
                    out.write(ui.dump())
            except Exception as error:
                print(f"could not save the accessibility tree: {error}", file=sys.stderr)
            raise
        return outcomes.problems


def walk(win, orca, outcomes, claude, rows):
    ui = win.ui
    step("F5: scan")
    since = quiet_mark(orca)
    press("F5")
    win.wait_status(r"Found \d+ items — .+", SCAN_TIMEOUT)
    win.start_button()
    outcomes.check(["scan ended"], since)

    step("into the results list")
    since = quiet_mark(orca)
    focus(win, ui.tree(), "the results list")
    outcomes.check(["list named", "list row"], since)

    step("Down to the second row")
    since = quiet_mark(orca)
    press("Down")
    wait_for("the .claude row to have the focus", lambda: "focused" in row_states(win, claude))
    outcomes.check(["next row"], since)

    step("Space, Space on the row")
    since = quiet_mark(orca)
    press("space")
    wait_for("the row to be checked", lambda: "checked" in row_states(win, claude))
    outcomes.check(["row checked", "selection after check"], since)
    since = quiet_mark(orca)
    press("space")
    wait_for("the row to be unchecked", lambda: "checked" not in row_states(win, claude))
    outcomes.check(["row unchecked"], since)

    step("Right, Left on the row")
    since = quiet_mark(orca)
    press("Right")
    wait_for("the row to expand", lambda: "expanded" in row_states(win, claude))
    outcomes.check(["row expanded"], since)
    since = quiet_mark(orca)
    press("Left")
    wait_for("the row to collapse", lambda: "expanded" not in row_states(win, claude))
    outcomes.check(["row collapsed"], since)

    step("Ctrl+A, Ctrl+Shift+A")
    since = quiet_mark(orca)
    press("ctrl+a")
    wait_for("every row to be checked", lambda: all("checked" in row_states(win, row) for row in rows))
    outcomes.check(["all checked"], since)
    since = quiet_mark(orca)
    press("ctrl+shift+a")
    wait_for("every row to be unchecked", lambda: not any("checked" in row_states(win, row) for row in rows))
    outcomes.check(["none checked"], since)

    step("a filter bubble, a scope button, the appearance")
    since = quiet_mark(orca)
    focus(win, win.bubble("All"), 'the bubble "All"')
    outcomes.check(["chosen filter"], since)
    since = quiet_mark(orca)
    focus(win, win.bubble("Claude"), 'the bubble "Claude"')
    outcomes.check(["other filter"], since)
    since = quiet_mark(orca)
    focus(win, ui.button(r"(Scan scope:\s*)?Home"), 'the scope button "Home"')
    outcomes.check(["chosen scope"], since)
    # A drop-down offers no action that focuses it: Tab to it from the scope button.
    since = tab_to(orca, win.appearance_menu(), "the Appearance drop-down")
    outcomes.check(["appearance"], since)
    since = quiet_mark(orca)
    press("Down")
    wait_for("the Light appearance", lambda: win.appearance() == "Light")
    outcomes.check(["appearance changed"], since)

    step("check the row, Enter on Clean Selected")
    focus(win, ui.tree(), "the results list")
    wait_for("the .claude row to have the focus", lambda: "focused" in row_states(win, claude))
    press("space")
    wait_for("the row to be checked", lambda: "checked" in row_states(win, claude))
    clean = win.clean_selected_button()
    wait_for("Clean Selected to be enabled", lambda: has_state(clean, "sensitive"))
    focus(win, clean, "Clean Selected")
    since = quiet_mark(orca)
    press("Return")
    wait_for("the cleaning to end", lambda: claude not in win.row_paths()
             and re.match(r"(Cleaned|Removed) ", win.status()), LIVENESS_SECONDS)
    outcomes.check(["cleaning ended"], since)
    if os.path.exists(claude):
        raise E2eFailure(f"{claude} is still on disk after Clean Selected")


def on_terminate(*_):
    signal.signal(signal.SIGTERM, signal.SIG_IGN)
    sys.exit(143)


def unavailable(reason):
    """Orca's packages are missing: a failure in CI, which installs them, a skip elsewhere."""
    print(f"orca e2e: {reason}; scripts/install-deps installs them", file=sys.stderr)
    return 1 if os.environ.get("CI") else SKIPPED


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    program, artifacts = os.path.abspath(argv[1]), os.path.abspath(argv[2])
    missing = [tool for tool in ("xdotool", "fluxbox") if shutil.which(tool) is None]
    if missing:
        return unavailable(f"missing {' '.join(missing)}")
    reason = Orca.unavailable_reason()
    if reason:
        return unavailable(reason)
    os.makedirs(artifacts, exist_ok=True)
    signal.signal(signal.SIGTERM, on_terminate)
    work = os.path.realpath(tempfile.mkdtemp(prefix="vazere-orca-e2e-"))
    try:
        problems = run(program, artifacts, work)
    except OrcaUnavailable as error:
        print(f"orca e2e: skipped, Orca cannot run here: {error}", file=sys.stderr)
        return SKIPPED
    except E2eFailure as failure:
        step(f"FAILED: {failure}")
        print(f"artifacts: {artifacts}", flush=True)
        return 1
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if problems:
        step("FAILED:\n  " + "\n  ".join(problems))
        print(f"artifacts: {artifacts}", flush=True)
        return 1
    step("all needs as stated")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
