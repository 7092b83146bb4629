"""End-to-end test of the window on Wayland, through the accessibility bus only.

    wayland_e2e.py PROGRAM ARTIFACT_DIR DESKTOP_ENTRY

Runs inside a headless weston and a private session bus (see run_wayland_e2e.sh), with the compositor's
module that lists and closes its windows. Starts the program on Qt's Wayland platform and checks that it
says nothing and that the compositor shows one window whose app id is the desktop entry's name; scans a
generated home directory in the "AI Tools" mode; opens the folder dialog, a second window with the same
app id, and cancels it; shows the log, cancels the dialog and then chooses a folder in it, picks "Full
System" and "Home" again; closes the window as its close button does and checks the exit status, that
the program said nothing, and that the home and XDG directories hold exactly what they held before.

A headless weston has no seat: no pointer, no keyboard and no screen to read. What the X run does with
them (clicks, keys, screenshots, the appearances) is left to it; here every widget is used through its
accessible actions, and the dialog's button is pressed without waiting for the answer.
Exit status 0 when all holds, 1 on the first failure (with the accessibility tree saved).
"""

import os
import re
import shutil
import signal
import sys
import tempfile

import desktop
import fixture_home
import window_e2e
from desktop import Desktop, E2eFailure, wait_for
from fixture_home import format_size
from window_e2e import Window, expect, expect_equal, step


class WaylandWindow(Window):
    def press_for_dialog(self, node):
        self.ui.press_without_waiting(node)


class Compositor:
    """The headless weston the wrapper started, through its module: SIGUSR1 writes the list of its
    windows to a file, SIGUSR2 asks every window to close."""

    def __init__(self):
        self.pid = int(os.environ["VAZERE_WESTON_PID"])
        self.windows_file = os.environ["VAZERE_WESTON_WINDOWS"]

    def windows(self):
        """(app id, title) of each window the compositor shows."""
        try:
            os.remove(self.windows_file)
        except FileNotFoundError:
            pass
        os.kill(self.pid, signal.SIGUSR1)
        text = wait_for("the compositor's list of windows",
                        lambda: [open(self.windows_file, encoding="utf-8").read()]
                        if os.path.exists(self.windows_file) else None)[0]
        return sorted(tuple(line.split("\t", 1)) for line in text.splitlines())

    def close_windows(self):
        os.kill(self.pid, signal.SIGUSR2)


def app_id_of(desktop_entry):
    # A desktop entry's id is its file name less ".desktop"; the window's app id must equal it for a
    # dock or the window list to show the entry's name and icon.
    return os.path.basename(desktop_entry).removesuffix(".desktop")


def check_start(win, session, compositor, app_id):
    step("window up on Wayland")
    win.start_button()
    expect_equal(win.status(), "Ready to scan", "the status line at start")
    windows = wait_for("the window in the compositor", lambda: compositor.windows() or None)
    expect_equal(len(windows), 1, f"the compositor's windows {windows}")
    expect_equal(windows[0][0], app_id, "the window's app id")
    expect(windows[0][1].startswith("Vazere Cleaner"), f"the window's title {windows[0][1]!r}")
    said = open(session.log_path, encoding="utf-8", errors="replace").read()
    expect_equal(said, "", "what the program printed at start")


def scan(win, home):
    step("AI Tools: START SCAN")
    win.ui.press(win.start_button())
    total = sum(fixture_home.bytes_below(path) for path, _ in fixture_home.AI_HITS)
    hits = len(fixture_home.AI_HITS)
    win.wait_status(re.escape(f"Found {window_e2e.items(hits)} — {format_size(total)}"), window_e2e.SCAN_TIMEOUT)
    expect_equal(win.row_paths(), [f"{home}/{path}" for path, _ in fixture_home.AI_HITS], "the rows after the scan")
    expect_equal(win.header_count(), window_e2e.items(hits), "the section header's count")


def dialog_is_a_window(win, compositor, app_id):
    step("the folder dialog as a window of the compositor")
    dialog = window_e2e.open_folder_dialog(win)
    windows = wait_for("the dialog in the compositor", lambda: (lambda w: w if len(w) == 2 else None)(
        compositor.windows()))
    expect_equal([window[0] for window in windows], [app_id, app_id], "the app ids of the window and its dialog")
    win.ui.press(wait_for("the dialog's Cancel", lambda: win.ui.find(desktop.BUTTON_ROLES, r"Cancel", root=dialog)))
    wait_for("the folder dialog to close", lambda: window_e2e.folder_dialog(win.ui) is None)
    wait_for("the dialog to leave the compositor", lambda: len(compositor.windows()) == 1)


def close(session, compositor):
    step("closing the window through the compositor")
    compositor.close_windows()
    process = session.app_process
    wait_for("the program to end after its window closed", lambda: process.poll() is not None)
    expect_equal(process.returncode, 0, "the program's exit status after its window closed")
    expect_equal(compositor.windows(), [], "the compositor's windows after the program ended")
    said = open(session.log_path, encoding="utf-8", errors="replace").read()
    expect_equal(said, "", "what the program printed")


def run(program, artifacts, desktop_entry, work):
    home = os.path.join(work, "home")
    os.makedirs(home)
    fixture_home.make_home(home)
    config_root = os.path.join(work, "session")
    user_dirs = {"HOME": home}
    for variable, name in desktop.XDG_DIRS.items():
        user_dirs[variable] = os.path.join(config_root, name)
        os.makedirs(user_dirs[variable])
        with open(os.path.join(user_dirs[variable], "kept.txt"), "w") as out:
            out.write(f"{variable} of the user\n")
    before = {variable: fixture_home.snapshot(path) for variable, path in user_dirs.items()}
    compositor = Compositor()
    app_id = app_id_of(desktop_entry)
    with Desktop(program, home, config_root, os.path.join(artifacts, "program.log"), "wayland") as session:
        ui = session.start()
        try:
            win = WaylandWindow(ui)
            check_start(win, session, compositor, app_id)
            scan(win, home)
            dialog_is_a_window(win, compositor, app_id)
            window_e2e.scope_and_log(win, home)
            close(session, compositor)
        except BaseException:
            try:
                with open(os.path.join(artifacts, "accessibility-tree.txt"), "w") as out:
                    out.write(ui.dump())
            except Exception as error:
                print(f"could not save the accessibility tree: {error}", file=sys.stderr)
            raise

    step("the home and XDG directories after the whole run")
    for variable, path in user_dirs.items():
        after = fixture_home.snapshot(path)
        expect(after == before[variable],
               f"{variable} is not as it was: {window_e2e.tree_changes(before[variable], after)}")


def main(argv):
    if len(argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    program, artifacts, desktop_entry = (os.path.abspath(arg) for arg in argv[1:])
    os.makedirs(artifacts, exist_ok=True)
    signal.signal(signal.SIGTERM, window_e2e.on_terminate)
    work = os.path.realpath(tempfile.mkdtemp(prefix="vazere-wayland-e2e-", dir=window_e2e.scratch_root()))
    try:
        run(program, artifacts, desktop_entry, work)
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
