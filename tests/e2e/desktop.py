"""The program in a private desktop session, seen and driven through the accessibility bus only.

`Desktop` starts the AT-SPI bus and the program and ends both; `Ui` finds widgets by role and
name, presses them, reads their text and states, and types keys through the registry's device
controller. Every wait is bounded; a wait that runs out raises `E2eFailure` with what it last saw.
"""

import ctypes
import ctypes.util
import os
import re
import subprocess
import time

# pyatspi is imported by Desktop.start(), once the accessibility bus runs, since the library finds
# that bus when it is first loaded.
pyatspi = None

BUS_LAUNCHERS = ("/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher")
BUTTON_ROLES = ("push button", "toggle button", "radio button")
TEXT_ROLES = ("label", "static", "text")
LINE_ROLES = ("tree item", "table cell", "list item")
LIST_ROLES = ("tree", "tree table", "table")
POLL_SECONDS = 0.05

# The program's XDG base directories: each variable names a directory of this name below the
# session's root, outside the home directory under test.
XDG_DIRS = {"XDG_CONFIG_HOME": "config", "XDG_CACHE_HOME": "cache", "XDG_DATA_HOME": "data",
            "XDG_STATE_HOME": "state"}

KEY_RETURN = 0xFF0D
KEY_UP = 0xFF52
KEY_DOWN = 0xFF54


class E2eFailure(Exception):
    pass


class _ClientMessage(ctypes.Structure):
    """Xlib's XClientMessageEvent, padded to the size of an XEvent."""
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]


def close_window(title_prefix):
    """Asks the top-level X window whose title starts with `title_prefix` to close, as a window
    manager's close button does (WM_DELETE_WINDOW); False when there is no such window."""
    xlib = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XDefaultRootWindow.restype = ctypes.c_ulong
    xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    xlib.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                                ctypes.POINTER(ctypes.c_uint)]
    xlib.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
    xlib.XInternAtom.restype = ctypes.c_ulong
    xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    xlib.XFlush.argtypes = [ctypes.c_void_p]
    xlib.XFree.argtypes = [ctypes.c_void_p]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]

    display = xlib.XOpenDisplay(None)
    if not display:
        raise E2eFailure("cannot open the X display")
    try:
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        xlib.XQueryTree(display, xlib.XDefaultRootWindow(display), ctypes.byref(root), ctypes.byref(parent),
                        ctypes.byref(children), ctypes.byref(count))
        windows = [children[index] for index in range(count.value)]
        if children:
            xlib.XFree(children)
        for window in windows:
            name = ctypes.c_char_p()
            if not xlib.XFetchName(display, window, ctypes.byref(name)) or not name.value:
                continue
            title = name.value.decode("utf-8", "replace")
            xlib.XFree(name)
            if not title.startswith(title_prefix):
                continue
            event = _ClientMessage(type=33, send_event=1, display=display, window=window,  # ClientMessage
                                   message_type=xlib.XInternAtom(display, b"WM_PROTOCOLS", 0), format=32)
            event.data[0] = xlib.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
            xlib.XSendEvent(display, window, 0, 0, ctypes.byref(event))
            xlib.XFlush(display)
            return True
        return False
    finally:
        xlib.XCloseDisplay(display)


def wait_for(what, probe, timeout=10.0, interval=POLL_SECONDS):
    """Calls `probe` until it returns something true and returns that; fails after `timeout` s.

    A probe that raises counts as not yet: widgets come and go while the program works."""
    deadline = time.monotonic() + timeout
    last = None
    while True:
        try:
            value = probe()
            if value:
                return value
            last = value
        except E2eFailure:
            raise
        except Exception as error:  # a widget destroyed between two questions
            last = error
        if time.monotonic() > deadline:
            raise E2eFailure(f"timed out after {timeout:.0f} s waiting for {what} (last seen: {last!r})")
        time.sleep(interval)


def _stop(process, grace=3.0):
    """Ends a process that this driver started: politely, then for sure."""
    if process is None or process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(timeout=grace)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait(timeout=grace)


def _session_bus_has(name):
    from gi.repository import Gio, GLib

    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    reply = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                          "NameHasOwner", GLib.Variant("(s)", (name,)), GLib.VariantType("(b)"),
                          Gio.DBusCallFlags.NONE, 2000, None)
    return reply.unpack()[0]


class Desktop:
    """The accessibility bus and one run of the program; a context manager that ends them all."""

    def __init__(self, program, home, config_root, log_path, platform="xcb"):
        """`platform`: Qt's platform plugin, "xcb" (DISPLAY) or "wayland" (WAYLAND_DISPLAY, which
        must be a path, since the program gets a runtime directory of its own)."""
        self.program = program
        self.home = home
        self.config_root = config_root
        self.log_path = log_path
        self.platform = platform
        self.bus_launcher = None
        self.app_process = None
        self.log_file = None
        self.bus_log_file = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def start(self):
        """Starts the accessibility bus and then the program; returns the program's `Ui`."""
        self.start_bus()
        return self.start_program()

    def start_bus(self):
        """The accessibility bus alone: what a screen reader needs before the program comes."""
        global pyatspi
        display = {"xcb": "DISPLAY", "wayland": "WAYLAND_DISPLAY"}[self.platform]
        if not os.environ.get(display) or not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
            raise E2eFailure(f"needs {display} and a session bus of its own (run through the wrapper)")
        launcher = next((path for path in BUS_LAUNCHERS if os.access(path, os.X_OK)), None)
        if launcher is None:
            raise E2eFailure("at-spi-bus-launcher not found (package at-spi2-core)")
        # The program's output apart, so that what it says can be checked.
        self.log_file = open(self.log_path, "wb")
        self.bus_log_file = open(os.path.join(os.path.dirname(self.log_path), "accessibility-bus.log"), "wb")
        self.bus_launcher = subprocess.Popen([launcher, "--launch-immediately"], stdin=subprocess.DEVNULL,
                                             stdout=self.bus_log_file, stderr=subprocess.STDOUT)
        wait_for("the accessibility bus", lambda: _session_bus_has("org.a11y.Bus"))
        import pyatspi as loaded

        pyatspi = loaded

    def start_program(self):
        env = dict(os.environ)
        env.update({
            "HOME": self.home,
            # Whatever the toolkit or a library keeps for the user goes here, not into the tree
            # under test, which must hold only what the test made and the program left.
            **{variable: os.path.join(self.config_root, name) for variable, name in XDG_DIRS.items()},
            "XDG_RUNTIME_DIR": self.runtime_dir(),
            "QT_QPA_PLATFORM": self.platform,
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "QT_ACCESSIBILITY": "1",
            "LANG": "C.UTF-8",
            "LC_ALL": "C.UTF-8",
        })
        if self.platform == "wayland":
            env.pop("DISPLAY", None)  # no way back to X that could hide a failure
            # A headless compositor has no seat, and Qt 6.4's Wayland text input asks the seat that
            # is not there as soon as a text field shows its cursor (a crash in Qt). A session has a
            # seat; here the program does without an input method.
            env["QT_IM_MODULE"] = "none"
        self.app_process = subprocess.Popen([self.program], env=env, cwd=self.config_root,
                                            stdin=subprocess.DEVNULL, stdout=self.log_file,
                                            stderr=subprocess.STDOUT)
        app = wait_for("the program on the accessibility bus", self._find_app, timeout=20)
        return Ui(app, self.app_process)

    def runtime_dir(self):
        path = os.path.join(self.config_root, "runtime")
        os.makedirs(path, mode=0o700, exist_ok=True)
        return path

    def _find_app(self):
        if self.app_process.poll() is not None:
            raise E2eFailure(f"the program ended at start with status {self.app_process.returncode}")
        desktop = pyatspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            app = desktop.getChildAtIndex(index)
            if app is not None and app.get_process_id() == self.app_process.pid:
                return app
        return None

    def close(self):
        _stop(self.app_process)
        _stop(self.bus_launcher)
        self.app_process = None
        self.bus_launcher = None
        for log in (self.log_file, self.bus_log_file):
            if log is not None:
                log.close()
        self.log_file = None
        self.bus_log_file = None


def has_state(node, state_name):
    return node.getState().contains(getattr(pyatspi, "STATE_" + state_name.upper()))


def action_names(node):
    try:
        action = node.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(index) for index in range(action.nActions)]


def do_action(node, pattern):
    """Runs the first action of `node` whose name matches `pattern`; False when it has none."""
    try:
        action = node.queryAction()
    except NotImplementedError:
        return False
    for index in range(action.nActions):
        if re.fullmatch(pattern, action.getName(index), re.IGNORECASE):
            return action.doAction(index)
    return False


class Ui:
    """The program's window as the accessibility bus shows it."""

    def __init__(self, app, process):
        self.app = app
        self.process = process

    # --- looking -------------------------------------------------------------------------------

    def nodes(self, root=None):
        """Every node below `root` (the application by default), depth first, in screen order.

        Clears the library's cache first, so that names and states are asked afresh. The lines of
        the results list are left out unless `root` is the list: there may be thousands."""
        if self.process.poll() is not None:
            raise E2eFailure(f"the program ended with status {self.process.returncode}")
        root = root or self.app
        root.clear_cache()
        stack = [root]
        while stack:
            node = stack.pop()
            yield node
            if node is not root and node.getRoleName() in LIST_ROLES:
                continue
            children = [node.getChildAtIndex(index) for index in range(node.childCount)]
            stack.extend(child for child in reversed(children) if child is not None)

    def find_all(self, roles, name_pattern, root=None, showing=None):
        found = []
        for node in self.nodes(root):
            if node.getRoleName() not in roles:
                continue
            if not re.fullmatch(name_pattern, node.name or "", re.IGNORECASE | re.DOTALL):
                continue
            if showing is not None and has_state(node, "showing") != showing:
                continue
            found.append(node)
        return found

    def find(self, roles, name_pattern, root=None, showing=None):
        found = self.find_all(roles, name_pattern, root, showing)
        return found[0] if found else None

    def button(self, name_pattern, timeout=10.0, showing=True):
        return wait_for(f"a button named /{name_pattern}/",
                        lambda: self.find(BUTTON_ROLES, name_pattern, showing=showing), timeout)

    def frame(self):
        return wait_for("the window", lambda: self.find(("frame",), r"Vazere Cleaner.*"))

    def tree(self):
        return wait_for("the results list", lambda: self.find(LIST_ROLES, r".*"))

    def lines(self):
        """The results list's lines in screen order: (node, name, states) of rows and entries."""
        tree = self.tree()
        lines = []
        for index in range(tree.childCount):
            node = tree.getChildAtIndex(index)
            if node is None or node.getRoleName() not in LINE_ROLES:
                continue
            states = {pyatspi.stateToString(state) for state in node.getState().getStates()}
            lines.append((node, node.name or "", states))
        return lines

    # --- acting --------------------------------------------------------------------------------

    def press(self, node):
        if not do_action(node, r"press|click|activate"):
            raise E2eFailure(f"{node.getRoleName()} {node.name!r} has no press action "
                             f"(actions: {action_names(node)})")

    def press_without_waiting(self, node):
        """Runs the press action of `node` without waiting for the program's answer, which comes only
        when whatever the press started (a modal dialog) has ended. Sent on the accessibility bus
        straight to the program, since the library's own call waits."""
        from gi.repository import Gio, GLib

        try:
            action = node.queryAction()
            index = next(i for i in range(action.nActions)
                         if re.fullmatch(r"press|click|activate", action.getName(i), re.IGNORECASE))
        except (NotImplementedError, StopIteration):
            raise E2eFailure(f"{node.getRoleName()} {node.name!r} has no press action "
                             f"(actions: {action_names(node)})") from None
        session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                                    GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, 2000, None).unpack()[0]
        bus = Gio.DBusConnection.new_for_address_sync(
            address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
            None, None)
        message = Gio.DBusMessage.new_method_call(node.app.bus_name, node.path, "org.a11y.atspi.Action", "DoAction")
        message.set_body(GLib.Variant("(i)", (index,)))
        message.set_flags(Gio.DBusMessageFlags.NO_REPLY_EXPECTED)
        bus.send_message(message, Gio.DBusSendMessageFlags.NONE)
        bus.flush_sync(None)
        bus.close_sync(None)

    def key(self, keysym):
        pyatspi.Registry.generateKeyboardEvent(keysym, None, pyatspi.KEY_SYM)

    def extents(self, node):
        """(x, y, width, height) of a node on the screen."""
        box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return box.x, box.y, box.width, box.height

    def click_centre(self, node):
        x, y, width, height = self.extents(node)
        pyatspi.Registry.generateMouseEvent(x + width // 2, y + height // 2, pyatspi.MOUSE_B1C)

    def activate_window(self, harmless_label):
        """Makes the window the active one, as a click into it does under a window manager.

        The private X server runs no window manager, so nothing else would; keys typed through
        the registry reach only the active window. The click lands on a label that does nothing."""
        frame = self.frame()
        if has_state(frame, "active"):
            return
        label = wait_for(f"the label {harmless_label!r}", lambda: self.find(("label",), re.escape(harmless_label)))
        self.click_centre(label)
        wait_for("the window to become active", lambda: has_state(self.frame(), "active"))

    def dump(self):
        """The accessibility tree as indented text, for the artifacts of a failed run."""
        out = []

        def visit(node, depth):
            try:
                states = sorted(pyatspi.stateToString(state) for state in node.getState().getStates())
                out.append("  " * depth + f"{node.getRoleName()} {node.name!r} desc={node.description!r} "
                           f"actions={action_names(node)} states={states}")
                for index in range(node.childCount):
                    child = node.getChildAtIndex(index)
                    if child is not None:
                        visit(child, depth + 1)
            except Exception as error:  # a node that went away while it was read
                out.append("  " * depth + f"<unreadable: {error}>")

        self.app.clear_cache()
        visit(self.app, 0)
        return "\n".join(out) + "\n"
