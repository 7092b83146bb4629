"""A fixture tree as a plan of entries, the finds a scan of it reports, and the making of it."""

import os
import random
import re
import sys
from pathlib import Path

CATALOGUE_HEADER = Path(__file__).resolve().parents[2] / "scanner" / "include" / "catalogue.h"

DIRECTORY, FILE, LINK, HARD_LINK = "directory", "file", "link", "hard link"

# Files this large are made sparse, all hole: their apparent size is all the scanner counts, and
# the trees stay small enough to keep (about 2.3 GB on disk at scale 1). Smaller files, most of a
# home, are written out, so that they take the blocks they would, unless all are made sparse.
SPARSE_FROM = 64 << 10


def read_catalogue(header=CATALOGUE_HEADER):
    """The scanner's categories as (name, patterns) in match order, read from the header that
    defines them, so that the expected finds follow the catalogue when a category is added."""
    text = header.read_text(encoding="utf-8")
    records = re.findall(r'\.name\s*=\s*"([^"]+)"\s*,\s*\.patterns\s*=\s*\{([^}]*)\}', text)
    catalogue = [(name, tuple(re.findall(r'"([^"]+)"', patterns))) for name, patterns in records]
    if not catalogue or not all(patterns for _, patterns in catalogue):
        sys.exit(f"make_tree.py: no categories found in {header}")
    return catalogue


def category_of(catalogue, name):
    for category, patterns in catalogue:
        if name.startswith(patterns):
            return category
    return None


def parent_of(path):
    return path.rpartition("/")[0]


def name_of(path):
    return path.rpartition("/")[2]


def join(folder, name):
    return f"{folder}/{name}" if folder else name


def to_bytes(path):
    return path.encode("utf-8", "surrogateescape")


def from_bytes(name):
    return name.decode("utf-8", "surrogateescape")


class Plan:
    """What a tree holds, in the order it is made: every entry after the directory holding it.

    Paths are relative to the tree's root ("" is the root) and str; bytes that are not UTF-8 are
    held as surrogates (from_bytes), so that to_bytes gives them back whatever the locale.
    """

    def __init__(self):
        # (kind, path, size, other): the apparent size of a file or hard link; the target text of
        # a link, the source path of a hard link.
        self.entries = []
        self.paths = {""}
        self.directories = {""}
        self.links = {}
        self.contents = {}  # path -> bytes, for the files whose content a reader looks at
        self.unreadable = []  # directories left without permissions when asked for

    def _add(self, kind, path, size=0, other=None):
        if path in self.paths:
            raise ValueError(f"planned twice: {path!r}")
        self.directory(parent_of(path))
        self.paths.add(path)
        self.entries.append((kind, path, size, other))

    def directory(self, path):
        if path not in self.directories:
            self._add(DIRECTORY, path)
            self.directories.add(path)
        return path

    def file(self, path, size, content=None):
        if content is not None:
            size = len(content)
            self.contents[path] = content
        self._add(FILE, path, int(size))

    def link(self, path, target):
        if target.startswith("/"):
            raise ValueError(f"{path!r}: an absolute target would lead out of a copy of the tree")
        self._add(LINK, path, other=target)
        self.links[path] = target

    def hard_link(self, path, source, size):
        """Another name for the file `source` of `size` bytes, planned before."""
        self._add(HARD_LINK, path, size, source)

    def unique(self, folder, name):
        """`name`, or the first of name-2, name-3, ... not yet used in `folder`."""
        if join(folder, name) not in self.paths:
            return name
        stem, dot, extension = name.partition(".")
        number = 2
        while join(folder, f"{stem}-{number}{dot}{extension}") in self.paths:
            number += 1
        return f"{stem}-{number}{dot}{extension}"

    def subdirectory(self, folder, name):
        """A new directory in `folder` named `name` or, when taken, a numbered variant of it."""
        return self.directory(join(folder, self.unique(folder, name)))


# ------------------------------------------------------------------------------ expected finds

def resolve_link(plan, link):
    """Where a link leads by the plan: ("directory", path), ("start", None) for the tree's root or
    a directory above it, or None when it leads to no directory (dangling, a file, a loop)."""
    folder, parts, hops, above = parent_of(link), plan.links[link].split("/"), 0, 0
    while parts:
        part = parts.pop(0)
        if part in ("", "."):
            continue
        if part == "..":
            if folder == "" or above:
                above += 1
            else:
                folder = parent_of(folder)
            continue
        if above:
            raise ValueError(f"{link!r} leads out of the tree, where the plan cannot tell what is")
        here = join(folder, part)
        if here in plan.links:
            hops += 1
            if hops > 40:  # where the kernel gives up (ELOOP)
                return None
            parts = plan.links[here].split("/") + parts
        elif here in plan.directories:
            folder = here
        else:
            return None
    return ("start", None) if above or folder == "" else ("directory", folder)


def expected_finds(plan, catalogue, unreadable):
    """{path: (category, bytes)}: what `vazere scan` of the tree reports, by the scanner's rules.

    - A find is a directory, or a link that leads to one, whose name begins with a pattern of the
      catalogue (the first category that has one wins) and that lies in no other find: a find is
      never gone into.
    - Its size is the sum of the apparent sizes of the files below it, each hard link counted
      for itself; links count nothing and are never followed; what an unreadable directory holds
      counts nothing.
    - A link find is measured through its link: its size is its target's. One that leads to the
      start of the scan or above it is reported with nothing measured.
    - `unreadable` are the directories the scan cannot read: no find below one is reached, and
      one that is a find itself counts nothing.
    """
    blocked = set(unreadable)
    find_of = {"": None}  # directory -> the find it lies in (itself included), or None
    hidden = {"": False}  # directory -> below an unreadable directory
    in_folder = {}  # directory -> bytes of the files directly in it
    for kind, path, size, _ in plan.entries:
        if kind == DIRECTORY:
            parent = parent_of(path)
            outer = find_of[parent]
            find_of[path] = outer if outer is not None else path if category_of(catalogue, name_of(path)) else None
            hidden[path] = hidden[parent] or parent in blocked
        elif kind in (FILE, HARD_LINK):
            in_folder[parent_of(path)] = in_folder.get(parent_of(path), 0) + size
    below = dict.fromkeys(plan.directories, 0)  # directory -> bytes a measurement of it counts
    for folder in sorted(plan.directories, key=lambda path: path.count("/") if path else -1, reverse=True):
        below[folder] = 0 if folder in blocked else below[folder] + in_folder.get(folder, 0)
        if folder:
            below[parent_of(folder)] += below[folder]

    finds = {}
    for kind, path, _, _ in plan.entries:
        if kind == DIRECTORY and find_of[path] == path and not hidden[path]:
            finds[path] = (category_of(catalogue, name_of(path)), below[path])
        elif kind == LINK:
            parent = parent_of(path)
            category = category_of(catalogue, name_of(path))
            if category is None or find_of[parent] is not None or hidden[parent] or parent in blocked:
                continue
            where = resolve_link(plan, path)
            if where is None:
                continue
            kind_of_target, target = where
            if kind_of_target == "start":
                finds[path] = (category, 0)
                continue
            if hidden[target]:
                # The kernel would refuse the way there, and the scanner then sees no directory.
                raise ValueError(f"{path!r} leads through an unreadable directory, which is not modelled")
            finds[path] = (category, below[target])
    return finds


def write_expected(finds, root, path):
    """The finds as "category<TAB>bytes<TAB>path" lines, sorted by the path's bytes."""
    start = to_bytes(root)
    lines = sorted((start + (b"" if start.endswith(b"/") else b"/") + to_bytes(relative), category, size)
                   for relative, (category, size) in finds.items())
    with open(path, "wb") as out:
        for full, category, size in lines:
            out.write(f"{category}\t{size}\t".encode() + full + b"\n")


# ------------------------------------------------------------------------------------- making

def write_tree(plan, root, seed, unreadable, all_sparse):
    """Makes the planned entries below `root`, which must not exist; its parents are made too."""
    # Modes are the plan's, whatever the caller's umask.
    old_mask = os.umask(0o022)
    try:
        # Printable filler, so that a file's head reads as text.
        printable = bytes(32 + byte % 95 for byte in range(256))
        filler = memoryview(random.Random(seed).randbytes(2 * SPARSE_FROM).translate(printable))
        base = to_bytes(root) + b"/"
        os.makedirs(base)
        flags = os.O_WRONLY | os.O_CREAT | os.O_EXCL | os.O_CLOEXEC
        offset = 0
        for kind, path, size, other in plan.entries:
            target = base + to_bytes(path)
            if kind == FILE:
                fd = os.open(target, flags, 0o644)
                try:
                    content = plan.contents.get(path)
                    if content is not None:
                        os.write(fd, content)
                    elif size >= SPARSE_FROM or all_sparse:
                        os.ftruncate(fd, size)
                    elif size:
                        offset = (offset + 4093) % SPARSE_FROM
                        written = 0
                        while written < size:
                            written += os.write(fd, filler[offset + written:offset + size])
                finally:
                    os.close(fd)
            elif kind == DIRECTORY:
                os.mkdir(target, 0o755)
            elif kind == LINK:
                os.symlink(to_bytes(other), target)
            else:
                os.link(base + to_bytes(other), target)
        if unreadable:
            for path in plan.unreadable:
                os.chmod(base + to_bytes(path), 0)
    finally:
        os.umask(old_mask)
