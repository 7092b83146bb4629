"""The home directory the window test scans: made here, from nothing outside the repository.

A few assistant folders and node_modules folders among files that must survive every cleaning,
names that come close to the catalogue without matching it, and a symbolic link. `snapshot`
records a tree so that the test can say exactly what a cleaning took away.
"""

import hashlib
import math
import os
import stat

# Folders the scan must find, relative to the home directory, with their categories; each list in
# the order the window shows the rows (category order, then path).
AI_HITS = [
    (".gemini", "Gemini"),
    (".claude", "Claude"),
    ("work/webshop/.cursor", "IDE Agents"),
    ("work/notes-app/.continue", "Other Tools"),
]
NPM_HITS = [
    ("work/notes-app/node_modules", "Node Modules"),
    ("work/webshop/node_modules", "Node Modules"),
]

# The ".claude" entries that the test checks one by one and removes with "Clean Selected": a folder
# and a file. The other two entries stay until "Clean All (Visible)".
CLAUDE_ENTRIES = ["projects", "todos", "history.jsonl", "settings.json"]  # the order the row lists them
CLAUDE_PICKED = ["todos", "settings.json"]

FILES = {
    # the hits' contents
    ".gemini/settings.json": 211,
    ".gemini/tmp/chat-4f1e.log": 3093,
    ".claude/settings.json": 187,
    ".claude/history.jsonl": 5120,
    ".claude/projects/-home-work-webshop/session-01.jsonl": 14000,
    ".claude/todos/todo-7.json": 96,
    "work/webshop/.cursor/rules/style.mdc": 812,
    "work/notes-app/.continue/config.json": 440,
    "work/notes-app/node_modules/marked/package.json": 1300,
    "work/notes-app/node_modules/marked/lib/marked.js": 45000,
    "work/webshop/node_modules/left-pad/index.js": 620,
    "work/webshop/node_modules/left-pad/node_modules/tiny/index.js": 75,
    "work/webshop/node_modules/.bin/placeholder": 12,
    # everything else, which every cleaning must leave as it is
    "Documents/report.txt": 2048,
    "work/webshop/package.json": 390,
    "work/webshop/src/index.js": 1777,
    "work/notes-app/README.md": 640,
    "work/.cursorrules": 33,       # a file with a catalogue prefix: only folders match
    ".claude.json": 150,           # likewise
    "claude-notes/todo.md": 58,    # no leading dot: no match
    "work/Node_Modules/readme.txt": 21,  # the match is case-sensitive
    ".config/editor/settings.ini": 77,
}
EMPTY_DIRS = ["Downloads", "work/webshop/dist"]
SYMLINKS = {"work/webshop/current": "src/index.js"}

SIZE_UNITS = ["B", "KB", "MB", "GB", "TB"]


def format_size(size):
    """The program's size text: "0B", else two decimals rounded half to even, one trailing 0 dropped."""
    if size == 0:
        return "0B"
    unit = int(math.floor(math.log(size) / math.log(1024)))
    text = f"{size / 1024 ** unit:.2f}"
    if text.endswith("0"):
        text = text[:-1]
    return f"{text} {SIZE_UNITS[unit]}"


def _content(relative, size):
    seed = relative.encode()
    return (seed * (size // len(seed) + 1))[:size]


def make_home(home):
    for relative, size in FILES.items():
        path = os.path.join(home, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(_content(relative, size))
    for relative in EMPTY_DIRS:
        os.makedirs(os.path.join(home, relative), exist_ok=True)
    for relative, target in SYMLINKS.items():
        os.symlink(target, os.path.join(home, relative))


def bytes_below(relative_dir):
    """The apparent size the scan reports for a folder of the fixture: its files' lengths."""
    prefix = relative_dir + "/"
    return sum(size for relative, size in FILES.items() if relative.startswith(prefix))


def allocated_below(path):
    """What removing a folder frees on disk: the allocated blocks of it and of every entry inside it
    (the fixture holds no file with several links)."""
    total = os.lstat(path).st_blocks * 512
    for parent, dirs, files in os.walk(path):
        for name in dirs + files:
            total += os.lstat(os.path.join(parent, name)).st_blocks * 512
    return total


LARGE_TREE_FILE = b"module.exports = 1;\n"


def make_large_tree(root, first, count, folders_per_project):
    """Adds projects `first` to `first + count - 1` to a tree that takes the walk a while: many
    folders, and one node_modules with one small file in each project."""
    for project in range(first, first + count):
        base = os.path.join(root, f"project-{project:05d}")
        os.makedirs(os.path.join(base, "node_modules", "pkg"))
        with open(os.path.join(base, "node_modules", "pkg", "index.js"), "wb") as out:
            out.write(LARGE_TREE_FILE)
        source = os.path.join(base, "src")
        os.mkdir(source)
        for folder in range(folders_per_project):
            os.mkdir(os.path.join(source, f"m{folder:03d}"))


def snapshot(root):
    """Every entry below `root` by relative path: its kind and, for a file, its length and digest."""
    entries = {}
    for directory, dir_names, file_names in os.walk(root):
        for name in dir_names + file_names:
            path = os.path.join(directory, name)
            relative = os.path.relpath(path, root)
            info = os.lstat(path)
            if stat.S_ISLNK(info.st_mode):
                entries[relative] = ("link", os.readlink(path))
            elif stat.S_ISDIR(info.st_mode):
                entries[relative] = ("dir",)
            else:
                with open(path, "rb") as source:
                    entries[relative] = ("file", info.st_size, hashlib.sha256(source.read()).hexdigest())
    return entries


def without(entries, removed):
    """`entries` less every relative path in `removed` and everything below them."""
    return {relative: value for relative, value in entries.items()
            if not any(relative == gone or relative.startswith(gone + "/") for gone in removed)}
