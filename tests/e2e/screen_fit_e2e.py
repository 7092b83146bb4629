"""The window on a small screen under a window manager: it fits, frame included, and lays itself out.

    screen_fit_e2e.py PROGRAM ARTIFACT_DIR WIDTHxHEIGHT

Runs in a session bus of its own (see run_screen_fit_e2e.sh). Starts an X server of the size under
test, a window manager (openbox), which frames the window with a title bar and keeps a work area,
and then the program. The window must open at 1100×720, or at the work area
less its frame where that is smaller, with the frame inside the work area; its footer and the
sidebar's controls must lie whole inside it and apart from each other, with the activity log hidden
and shown. Saves a screenshot of the screen.
Exit status 0 when all holds, 1 on the first failure (with the accessibility tree saved).
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

import desktop
from desktop import Desktop, E2eFailure, action_names, do_action, has_state, wait_for

WANTED = (1100, 720)
TITLE = "Vazere Cleaner - AI Residue Removal"
LOG = r"Activity log.*"
# What must lie whole in the window, by accessible name: the footer, the sidebar top to bottom (the
# Appearance label, which carries the value for a screen reader, and the menu), and
# the tips' arrows at the window's right edge.
CONTROLS = [r"Target: .*", r"Ready to scan", r"VO Rededad Edavuro", r"Scan scope: Home", r"Scan mode: AI Tools",
            r"Start scan", r"Clean Selected", r"Clean All \(Visible\)", r"Appearance: Dark", r"Dark",
            r"Show Activity Logs", r"Next tip"]


def step(text):
    print(f"[{time.monotonic():9.1f}] {text}", flush=True)


def x_property(name, window_id=None):
    """The numbers of an X window's property (the root window's by default); None when it is unset."""
    where = ["-id", window_id] if window_id else ["-root"]
    out = subprocess.run(["xprop", *where, name], capture_output=True, text=True, timeout=10).stdout
    # "NAME(TYPE) = 1, 2" or "NAME(WINDOW): window id # 0x2", and "NAME:  not found." when unset.
    match = re.match(r"\S+\(\w+\)\s*[=:](.*)", out)
    return [int(value, 0) for value in re.findall(r"0x[0-9a-f]+|-?\d+", match.group(1))] if match else None


def x_window():
    """(id, x, y, width, height) of the program's top-level window, its frame left out."""
    tree = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True, timeout=10).stdout
    for line in tree.splitlines():
        match = re.match(r'\s*(0x[0-9a-f]+) "' + re.escape(TITLE) + r'".*\s(\d+)x(\d+)[+-]-?\d+[+-]-?\d+\s+([+-]-?\d+)([+-]-?\d+)\s*$',
                         line)
        if match:
            return (match.group(1), int(match.group(4)), int(match.group(5)), int(match.group(2)),
                    int(match.group(3)))
    return None


def frame_extents(window_id):
    """left, right, top, bottom of the frame the window manager put around the window."""
    values = x_property("_NET_FRAME_EXTENTS", window_id)
    return values if values and len(values) == 4 else None


def inside(box, area):
    x, y, width, height = box
    ax, ay, awidth, aheight = area
    return x >= ax and y >= ay and x + width <= ax + awidth and y + height <= ay + aheight


def overlap(a, b):
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


def shown(ui, pattern):
    """The first node shown whose accessible name matches `pattern`, whatever its role."""
    for node in ui.nodes():
        if re.fullmatch(pattern, node.name or "", re.DOTALL) and has_state(node, "showing"):
            return node
    return None


def window_faults(ui, work_area):
    """What is wrong with the window as it stands; empty when nothing is."""
    window = x_window()
    if window is None:
        return ["no window"]
    window_id, x, y, width, height = window
    frame = frame_extents(window_id)
    if frame is None:
        return ["the window manager has not framed the window yet"]
    left, right, top, bottom = frame
    faults = []
    room = (work_area[2] - left - right, work_area[3] - top - bottom)
    expected = (min(WANTED[0], room[0]), min(WANTED[1], room[1]))
    if (width, height) != expected:
        faults.append(f"the window is {width}x{height}, not {expected[0]}x{expected[1]}")
    outer = (x - left, y - top, width + left + right, height + top + bottom)
    if not inside(outer, work_area):
        faults.append(f"the framed window {outer} is not inside the work area {work_area}")
    boxes = []
    for pattern in CONTROLS + ([LOG] if shown(ui, LOG) else []):
        node = shown(ui, pattern)
        if node is None:
            faults.append(f"nothing named /{pattern}/ is shown")
            continue
        box = ui.extents(node)
        if not inside(box, (x, y, width, height)):
            faults.append(f"{node.name!r} at {box} is not whole inside the window at {(x, y, width, height)}")
        boxes.append((node.name, box))
    for i, (name_a, box_a) in enumerate(boxes):
        for name_b, box_b in boxes[i + 1:]:
            if overlap(box_a, box_b):
                faults.append(f"{name_a!r} at {box_a} overlaps {name_b!r} at {box_b}")
    return faults


def wait_fitting(ui, work_area, what):
    seen = []

    def probe():
        seen[:] = window_faults(ui, work_area)
        return not seen

    try:
        wait_for(what, probe, timeout=15)
    except E2eFailure:
        raise E2eFailure(f"{what}: " + "; ".join(seen)) from None


def start_x_server(name):
    """An X server with one screen of `name` ("800x560"), on a display number it finds free itself;
    sets DISPLAY to it."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{name}x24", "-nolisten", "tcp"],
                              pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as display:
        number = display.readline().strip()
    if not number:
        desktop._stop(server)
        raise E2eFailure("the X server did not start")
    os.environ["DISPLAY"] = f":{number}"
    return server


def run(program, artifacts, work, name):
    config_root = os.path.join(work, "session")
    home = os.path.join(work, "home")
    os.makedirs(home)
    for variable, folder in desktop.XDG_DIRS.items():
        os.makedirs(os.path.join(config_root, folder))
    # The window manager with its own settings, none of the user's.
    wm_env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(config_root, "config"))
    with open(os.path.join(artifacts, f"window-manager-{name}.log"), "wb") as wm_log:
        wm = subprocess.Popen(["openbox", "--sm-disable"], env=wm_env, stdin=subprocess.DEVNULL, stdout=wm_log,
                              stderr=subprocess.STDOUT)
        try:
            # Bounds for liveness only: openbox takes well under a second, more on a busy machine.
            wait_for("the window manager", lambda: x_property("_NET_SUPPORTING_WM_CHECK"), 30)
            work_area = tuple(wait_for("the work area", lambda: x_property("_NET_WORKAREA"), 30)[:4])
            step(f"screen {name}, work area {work_area}")
            with Desktop(program, home, config_root, os.path.join(artifacts, f"program-{name}.log")) as session:
                ui = session.start()
                try:
                    wait_fitting(ui, work_area, "the window to fit the screen")
                    step(f"window at {x_window()[1:]}, frame {frame_extents(x_window()[0])}")
                    subprocess.run(["import", "-window", "root", os.path.join(artifacts, f"screen-{name}.png")],
                                   check=True, timeout=30, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
                    switch = shown(ui, r"Show Activity Logs")
                    if not do_action(switch, r"Toggle|Press|Click"):
                        raise E2eFailure(f"the logs switch has no action: {action_names(switch)}")
                    wait_for("the activity log", lambda: shown(ui, LOG))
                    wait_fitting(ui, work_area, "the window with the activity log to fit the screen")
                    subprocess.run(["import", "-window", "root",
                                    os.path.join(artifacts, f"screen-{name}-log.png")],
                                   check=True, timeout=30, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
                    step("fits, with and without the activity log")
                except BaseException:
                    with open(os.path.join(artifacts, f"accessibility-tree-{name}.txt"), "w") as out:
                        out.write(ui.dump())
                    raise
        finally:
            desktop._stop(wm)


def main(argv):
    if len(argv) != 4 or not re.fullmatch(r"\d+x\d+", argv[3]):
        print(__doc__, file=sys.stderr)
        return 2
    program, artifacts, name = os.path.abspath(argv[1]), os.path.abspath(argv[2]), argv[3]
    os.makedirs(artifacts, exist_ok=True)
    work = os.path.realpath(tempfile.mkdtemp(prefix="vazere-screen-"))
    server = None
    try:
        server = start_x_server(name)
        run(program, artifacts, work, name)
    except E2eFailure as failure:
        step(f"FAILED on {name}: {failure}")
        print(f"artifacts: {artifacts}", flush=True)
        return 1
    finally:
        desktop._stop(server)
        shutil.rmtree(work, ignore_errors=True)
    step(f"passed on {name}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
