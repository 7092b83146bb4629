"""Runs the system's Orca, unchanged, for one test: its own command's main() with three differences.

    orca_launcher.py [ORCA ARGUMENTS...]

- Its debug file is line-buffered, so that each utterance is in the file as soon as it is spoken
  (Orca's own command opens it block-buffered: speech would come seconds late, in bursts).
- It does not refuse to start while another Orca of the same user runs, and it does not call
  itself "orca": Orca's check is a search for processes of that exact name, so this instance and
  the user's own ones neither see nor end each other (no --replace, which ends all of them).
- Nothing else: the preferences, the buses and the display are what the caller's environment and
  arguments give.
"""

import builtins
import importlib.machinery
import sys
import types

ORCA_COMMAND = "/usr/bin/orca"


def _line_buffered_open(file, mode="r", *args, **kwargs):
    if "b" not in mode:
        kwargs.update(buffering=1, encoding="utf-8", errors="replace")
    return builtins.open(file, mode, *args, **kwargs)


def main():
    loader = importlib.machinery.SourceFileLoader("orca_command", ORCA_COMMAND)
    command = types.ModuleType(loader.name)
    command.__file__ = ORCA_COMMAND
    loader.exec_module(command)
    missing = [name for name in ("main", "otherOrcas", "setProcessName") if not hasattr(command, name)]
    if missing:
        sys.exit(f"{ORCA_COMMAND} has no {', '.join(missing)}: this launcher does not know this Orca")
    # The names main() looks up in its module: only this run of it sees them.
    command.open = _line_buffered_open
    command.otherOrcas = lambda: []
    command.setProcessName = lambda name: False
    sys.argv[0] = ORCA_COMMAND
    return command.main()


if __name__ == "__main__":
    sys.exit(main())
