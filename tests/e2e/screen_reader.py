"""A real screen reader beside the program: Orca, a window manager, the keyboard, and what Orca says.

`WindowManager` runs fluxbox, so that the window is activated and keeps the keyboard as on a
desktop. `Orca` runs the system's Orca (through orca_launcher.py) with preferences, settings and a
home of its own and no speech synthesis: everything it would say is a line of its debug file,
which `OrcaLog` reads. `press` types keys with xdotool into the active window.

Every process here is this test's own, ended by `close()`; nothing reaches another session's Orca,
bus, settings or speech.
"""

import ctypes
import ctypes.util
import os
import re
import shutil
import subprocess
import time

from gi.repository import Gio, GLib

from desktop import E2eFailure, _stop, wait_for

ORCA_COMMAND = "/usr/bin/orca"
# Orca is a Debian package for the system's interpreter.
ORCA_PYTHON = "/usr/bin/python3"
LAUNCHER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "orca_launcher.py")
ORCA_START_SECONDS = 30.0
# What Orca says once it listens (its own text, English).
ORCA_STARTED = "Screen reader on."

# `HH:MM:SS.micro - SPEECH OUTPUT: 'text'` then the voice: ` voice=NAME` for a voice other than the
# default one, and the voice's settings (a dict, or None). A key's or a typed character's echo has a
# space between the text and the voice.
_SPEECH_LINE = re.compile(r"^[\d:.]+ - SPEECH OUTPUT: '(?P<text>.*)'"
                          r"(?: voice=(?P<voice>\S+?))?(?P<echo> )?(?:\{.*\}|None)?$")

# How far Orca is with its event queue (event_manager.py's own lines).
_QUEUED = re.compile(r" - EVENT MANAGER: Queueing ")
_DEQUEUED = re.compile(r" - EVENT MANAGER: Dequeued ")
_PRUNED = re.compile(r" - EVENT MANAGER: (\d+) events pruned")
_PROCESS_BEGIN = "vvvvv PROCESS OBJECT EVENT "
_PROCESS_END = "^^^^^ PROCESS OBJECT EVENT "
# The marker event of Orca.settle as Orca logs it on arrival, numbered from _MARKER_BASE up.
_MARKER_KIND = "busy"
_MARKER_BASE = 900000
_MARKER_SEEN = re.compile(r" - EVENT MANAGER: object:state-changed:" + _MARKER_KIND + r" for .* \((\d+), 0, ")


class OrcaUnavailable(Exception):
    """Orca cannot run here; the reason says why."""


class Utterance:
    """One utterance: its text, its voice when not the default one, whether it echoes a key, and
    its line in the debug file from "SPEECH OUTPUT:" on."""

    def __init__(self, text, voice, is_key_echo, line):
        self.text = text
        self.voice = voice
        self.is_key_echo = is_key_echo
        self.line = line

    def __repr__(self):
        return repr(self.text) if self.voice is None else f"{self.text!r} ({self.voice})"


class OrcaLog:
    """Orca's debug file, read as it grows: the utterances in order, and how far Orca has got with
    the accessibility events it queued.

    A position in the speech is the number of utterances before it: `mark()` takes the current one,
    and the waits look only at what was spoken after a given position."""

    def __init__(self, path):
        self.path = path
        self._offset = 0
        self._pending = b""
        self.utterances = []
        self.queued = 0  # object events Orca queued
        self.handled = 0  # ... and took off its queue, to process or to drop in a flood
        self.processing = 0  # events whose processing began and has not ended
        self.markers = set()

    def _read(self):
        try:
            with open(self.path, "rb") as source:
                source.seek(self._offset)
                data = source.read()
        except FileNotFoundError:
            return
        self._offset += len(data)
        lines = (self._pending + data).split(b"\n")
        self._pending = lines.pop()  # a line still being written
        for raw in lines:
            self._take(raw.decode("utf-8", "replace"))

    def _take(self, line):
        found = _SPEECH_LINE.match(line)
        if found:
            self.utterances.append(Utterance(found["text"], found["voice"], found["echo"] is not None,
                                             line[line.index("SPEECH OUTPUT:"):]))
            return
        if _QUEUED.search(line):
            self.queued += 1
        elif _DEQUEUED.search(line):
            self.handled += 1
        elif found := _PRUNED.search(line):
            self.handled += int(found[1])
        elif line.startswith(_PROCESS_BEGIN):
            self.processing += 1
        elif line.startswith(_PROCESS_END):
            self.processing -= 1
        elif found := _MARKER_SEEN.search(line):
            self.markers.add(int(found[1]))

    def mark(self):
        self._read()
        return len(self.utterances)

    def since(self, position, key_echoes=False):
        """What was spoken after `position`, key echoes left out unless asked for."""
        self._read()
        return [u for u in self.utterances[position:] if key_echoes or not u.is_key_echo]

    def texts_since(self, position):
        return [u.text for u in self.since(position)]

    def saw_marker(self, number):
        self._read()
        return number in self.markers

    def idle(self):
        """Whether every event Orca queued so far has been processed."""
        self._read()
        return self.handled >= self.queued and self.processing == 0

    def wait_for(self, what, matcher, since, timeout):
        """The first utterance after `since` whose text `matcher` accepts; fails after `timeout` s
        with what was spoken."""
        def probe():
            return next((u for u in self.since(since) if matcher(u.text)), None)

        try:
            return wait_for(f"Orca to say {what}", probe, timeout)
        except E2eFailure:
            raise E2eFailure(f"Orca did not say {what} within {timeout:.0f} s; it said "
                             f"{self.texts_since(since)!r}") from None


def text_is(expected):
    return lambda text: text == expected


def text_matches(pattern):
    compiled = re.compile(pattern)
    return lambda text: compiled.search(text) is not None


def _x_root_property_window(atom_name):
    """The window id that the root window's property `atom_name` holds, or 0."""
    xlib = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XDefaultRootWindow.restype = ctypes.c_ulong
    xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    xlib.XInternAtom.restype = ctypes.c_ulong
    xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    xlib.XGetWindowProperty.argtypes = [
        ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long, ctypes.c_int,
        ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int),
        ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
    xlib.XFree.argtypes = [ctypes.c_void_p]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = xlib.XOpenDisplay(None)
    if not display:
        raise E2eFailure("cannot open the X display")
    try:
        kind, size = ctypes.c_ulong(), ctypes.c_int()
        count, after, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
        xlib.XGetWindowProperty(display, xlib.XDefaultRootWindow(display),
                                xlib.XInternAtom(display, atom_name.encode(), 0), 0, 1, 0, 33,  # XA_WINDOW
                                ctypes.byref(kind), ctypes.byref(size), ctypes.byref(count),
                                ctypes.byref(after), ctypes.byref(data))
        if not data.value:
            return 0
        window = ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))[0] if count.value else 0
        xlib.XFree(data)
        return window
    finally:
        xlib.XCloseDisplay(display)


class WindowManager:
    """fluxbox on the private display, with a home of its own for the files it makes at start."""

    def __init__(self, home, log_path):
        self.home = home
        self.log_path = log_path
        self.process = None
        self.log_file = None

    def start(self):
        os.makedirs(self.home, exist_ok=True)
        env = dict(os.environ, HOME=self.home)
        self.log_file = open(self.log_path, "wb")
        self.process = subprocess.Popen(["fluxbox"], env=env, cwd=self.home, stdin=subprocess.DEVNULL,
                                        stdout=self.log_file, stderr=subprocess.STDOUT)

        def running():
            if self.process.poll() is not None:
                raise E2eFailure(f"the window manager ended at start with status {self.process.returncode}")
            return _x_root_property_window("_NET_SUPPORTING_WM_CHECK") != 0

        wait_for("the window manager", running, timeout=20)

    def close(self):
        _stop(self.process)
        self.process = None
        if self.log_file is not None:
            self.log_file.close()
            self.log_file = None


class Orca:
    """The system's Orca for this test only: its preferences, settings and home are folders below
    `root`, GSETTINGS_BACKEND=memory keeps the user's settings out of reach, and speech synthesis
    is kept out by a `speechd` module that fails to import, on Orca's own module path. Braille and
    sounds are off, so that no braille display or sound server of the machine is reached."""

    def __init__(self, root, debug_path, log_path):
        self.root = root
        self.debug_path = debug_path
        self.log_path = log_path
        self.process = None
        self.log_file = None
        self.log = OrcaLog(debug_path)
        self._bus = None
        self._markers = 0

    @staticmethod
    def unavailable_reason():
        """Why Orca cannot be started here at all, or None."""
        if not os.path.isfile(ORCA_COMMAND):
            return f"no {ORCA_COMMAND} (package orca; scripts/install-deps installs it)"
        probe = subprocess.run([ORCA_PYTHON, "-c", "import orca.orca_platform"], capture_output=True,
                               text=True, timeout=60)
        if probe.returncode != 0:
            return f"Orca's modules do not import: {probe.stderr.strip().splitlines()[-1:]}"
        return None

    def start(self):
        no_speech = os.path.join(self.root, "no-speech-synthesis")
        os.makedirs(os.path.join(no_speech, "speechd"), exist_ok=True)
        with open(os.path.join(no_speech, "speechd", "__init__.py"), "w") as out:
            out.write('raise ImportError("speech synthesis is kept out of this test")\n')
        home = os.path.join(self.root, "home")
        prefs = os.path.join(self.root, "preferences")
        for folder in (home, prefs):
            os.makedirs(folder, exist_ok=True)
        env = {name: value for name, value in os.environ.items() if not name.startswith(("PYTHON", "XDG_"))}
        env.update({
            "HOME": home,
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
            "XDG_CACHE_HOME": os.path.join(home, ".cache"),
            "XDG_STATE_HOME": os.path.join(home, ".local", "state"),
            "PYTHONPATH": no_speech,
            "GSETTINGS_BACKEND": "memory",
            "LANG": "C.UTF-8",
            "LC_ALL": "C.UTF-8",
        })
        self.log_file = open(self.log_path, "wb")
        self.process = subprocess.Popen(
            [ORCA_PYTHON, LAUNCHER, "--user-prefs", prefs, "--debug-file", self.debug_path,
             "--disable", "braille,sound"],
            env=env, cwd=home, stdin=subprocess.DEVNULL, stdout=self.log_file, stderr=subprocess.STDOUT)

        deadline = time.monotonic() + ORCA_START_SECONDS
        while True:
            if any(u.text == ORCA_STARTED for u in self.log.since(0)):
                return
            if self.process.poll() is not None:
                raise OrcaUnavailable(f"Orca ended at start with status {self.process.returncode}: "
                                      f"{self._output_tail()}")
            if time.monotonic() > deadline:
                raise OrcaUnavailable(f"Orca did not say {ORCA_STARTED!r} within {ORCA_START_SECONDS:.0f} s: "
                                      f"{self._output_tail()}")
            time.sleep(0.05)

    def settle(self, timeout):
        """Waits until Orca has dealt with every accessibility event sent before this call, so that
        what it has said about them is all it will say.

        Orca takes events from all programs in the order the bus delivers them, which is the order
        the bus got them: a marker event sent now arrives after every event the program sent before
        the caller saw the program's new state. Once Orca has logged the marker and emptied its
        queue, those events have been spoken or dropped. The marker names an object that does not
        exist, which Orca drops on arrival without a word and without changing what it knows."""
        self._markers += 1
        number = _MARKER_BASE + self._markers
        bus = self._accessibility_bus()
        bus.emit_signal(None, "/org/a11y/atspi/accessible/vazere_e2e_marker", "org.a11y.atspi.Event.Object",
                        "StateChanged", GLib.Variant("(siiv(so))", (
                            _MARKER_KIND, number, 0, GLib.Variant("i", 0),
                            (bus.get_unique_name(), "/org/a11y/atspi/accessible/root"))))
        bus.flush_sync(None)
        wait_for("Orca to receive the marker event", lambda: self._alive() and self.log.saw_marker(number), timeout)
        wait_for("Orca to process the events before the marker", lambda: self._alive() and self.log.idle(), timeout)

    def _alive(self):
        if self.process.poll() is not None:
            raise E2eFailure(f"Orca ended with status {self.process.returncode}: {self._output_tail()}")
        return True

    def _accessibility_bus(self):
        if self._bus is None:
            session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
            address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                                        GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, 5000, None).unpack()[0]
            self._bus = Gio.DBusConnection.new_for_address_sync(
                address,
                Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
                None, None)
        return self._bus

    def _output_tail(self):
        self.log_file.flush()
        with open(self.log_path, "rb") as source:
            text = source.read().decode("utf-8", "replace").strip()
        return " | ".join(text.splitlines()[-5:]) or "(no output)"

    def close(self):
        if self._bus is not None:
            self._bus.close_sync(None)
            self._bus = None
        # SIGTERM first: Orca then puts back the keyboard map it changed, on this display only.
        _stop(self.process, grace=5.0)
        self.process = None
        if self.log_file is not None:
            self.log_file.close()
            self.log_file = None


def press(*keys):
    """Types each key (xdotool's names: "F5", "Return", "ctrl+a") into the active window, in turn."""
    if shutil.which("xdotool") is None:
        raise E2eFailure("xdotool not found (package xdotool)")
    subprocess.run(["xdotool", "key", "--delay", "50", *keys], check=True, timeout=30,
                   stdin=subprocess.DEVNULL)
