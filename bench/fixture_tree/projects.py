"""The projects of a developer's home: installed npm packages, Git directories, and projects of
several languages with the assistants' folders they hold."""

import hashlib
import struct

from .plan import FILE, join, name_of

# Sizes drawn at random stay below this; the large files of a home are planned one by one.
LARGEST_DRAWN = (1 << 20) - 1


class FileMix:
    """Kinds of file by weight, each with the median and spread of its size."""

    def __init__(self, *kinds):
        self.kinds = kinds  # (extension, weight, median, spread)
        self.total = sum(kind[1] for kind in kinds)

    def pick(self, rng):
        point = rng.random() * self.total
        for extension, weight, median, spread in self.kinds:
            point -= weight
            if point < 0:
                return extension, median, spread
        extension, _, median, spread = self.kinds[-1]
        return extension, median, spread


PACKAGE_FILES = FileMix(("js", 44, 2400, 1.2), ("d.ts", 20, 1100, 1.1), ("js.map", 12, 5500, 1.2),
                        ("mjs", 6, 2400, 1.2), ("cjs", 6, 2400, 1.2), ("json", 5, 700, 1.0),
                        ("md", 4, 1800, 1.0), ("ts", 2, 2000, 1.0), ("css", 1, 3000, 1.0))
WEB_SOURCES = FileMix(("ts", 34, 2800, 1.0), ("tsx", 26, 3800, 1.0), ("css", 10, 1800, 1.0),
                      ("json", 10, 600, 1.0), ("test.ts", 15, 2800, 1.0), ("svg", 5, 2400, 1.0))
PYTHON_SOURCES = FileMix(("py", 85, 3800, 1.1), ("json", 5, 800, 1.0), ("txt", 5, 500, 1.0),
                         ("so", 5, 190_000, 1.5))
BUILD_OUTPUT = FileMix(("js", 3, 18_000, 1.3), ("js.map", 2, 60_000, 1.2), ("json", 1, 2500, 1.0))

# Words that packages, source files and folders are named from.
WORDS = """
accepts acorn ajv ansi anymatch argparse array assert async axios babel balanced base64 binary
bluebird body boxen brace browserslist buffer bytes cache call camelcase chalk chokidar chownr
cli clone color commander concat content cookie core cors cross css debug decimal deep define
diff dom dotenv duplex emitter encoding entities env escape esbuild eslint etag event events
execa express extend fast fetch file fill finalhandler flat follow form fresh fs function gauge
get glob globals graceful gzip has hash http iconv ignore immer import inflight inherits ini
is jest js json keys kind lines loader locate lodash lru make map merge micro mime minimatch
minimist mkdirp ms nanoid negotiator node normalize npm object once onetime open os parse path
picocolors picomatch pify postcss pretty process promise proxy punycode qs queue range raw react
readable redux regex require resolve retry rimraf rollup run safe schema semver send serve set
sharp shebang signal slash socket source spawn split sprintf statuses stream string strip
supports symbol tar terser through tmp to toidentifier type typedarray uglify undici unique
universalify url util uuid vary vite webpack which wrap ws xtend yallist yaml yargs zod
""".split()

SCOPES = """angular aws-sdk babel emotion esbuild eslint humanwhocodes jridgewell mui next nodelib
octokit radix-ui rollup sentry smithy swc tanstack testing-library types typescript-eslint
vitejs""".split()

PACKAGE_FOLDERS = "dist lib src build esm cjs es types umd locale".split()

# Platform packages with one large binary each: (package, file, size, chance per project).
NATIVE_PACKAGES = [
    ("@esbuild/linux-x64", "bin/esbuild", 9_800_000, 0.45),
    ("@next/swc-linux-x64-gnu", "next-swc.linux-x64-gnu.node", 126_000_000, 0.15),
    ("@rollup/rollup-linux-x64-gnu", "rollup.linux-x64-gnu.node", 2_600_000, 0.35),
    ("@img/sharp-libvips-linux-x64", "lib/libvips-cpp.so.42", 15_700_000, 0.1),
    ("typescript", "lib/typescript.js", 9_100_000, 0.5),
]

GIT_HOOKS = """applypatch-msg commit-msg fsmonitor-watchman post-update pre-applypatch pre-commit
pre-merge-commit pre-push pre-rebase pre-receive prepare-commit-msg push-to-checkout
update""".split()

# What projects commonly leave out of Git: folders anywhere in a path, and single files.
UNTRACKED_FOLDERS = {".git", ".venv", ".next", ".mypy_cache", ".pytest_cache", "__pycache__", "dist",
                     "target", "build", "coverage"}
UNTRACKED_FILES = {".claude/settings.local.json"}


def split(rng, total, pieces):
    """`total` in `pieces` random positive parts (fewer when total is smaller)."""
    pieces = min(pieces, total)
    cuts = sorted(rng.sample(range(1, total), pieces - 1)) if pieces > 1 else []
    return [b - a for a, b in zip([0] + cuts, cuts + [total])]


def git_index(paths):
    """The bytes of a Git index (version 2) that tracks `paths`, as Git itself reads them."""
    names = sorted(path.encode("utf-8", "surrogateescape") for path in paths)
    data = bytearray(b"DIRC" + struct.pack(">II", 2, len(names)))
    for name in names:
        object_name = hashlib.sha1(b"blob " + name).digest()
        # ctime and mtime (seconds, nanoseconds), dev, ino, mode, uid, gid, size; name; flags.
        data += struct.pack(">10I20sH", 0, 0, 0, 0, 0, 0, 0o100644, 0, 0, 0, object_name, min(len(name), 0xFFF))
        data += name + b"\0" * (8 - (62 + len(name)) % 8)
    data += hashlib.sha1(data).digest()
    return bytes(data)


class Builder:
    """Plans the parts of a home into `plan` from `rng`.

    `detail` (at most 1) shrinks each part: how many packages a node_modules holds, files a source
    tree holds, and so on, drawn as at full detail and then scaled, so that a small tree keeps the
    shape of a large one.
    """

    def __init__(self, plan, rng, detail=1.0):
        self.plan = plan
        self.rng = rng
        self.detail = detail

    # ------------------------------------------------------------------------- sizes and names

    def some(self, low, high):
        """How many of a thing one part holds: between `low` and `high` at full detail."""
        return max(1, round(self.rng.randint(low, high) * self.detail))

    def size(self, median, spread, low=0, high=LARGEST_DRAWN):
        """A size around `median`, most within a factor e**spread of it, as file sizes are spread."""
        return max(low, min(high, int(median * self.rng.lognormvariate(0.0, spread))))

    def hex_name(self, length):
        return f"{self.rng.getrandbits(4 * length):0{length}x}"

    def word(self):
        return self.rng.choice(WORDS)

    def files(self, base, count, mix, folder_names=WORDS):
        """`count` files below `base`, up to about twenty a directory, in subdirectories as deep as
        that needs; the first level of subdirectories is named from `folder_names`."""
        plan, rng = self.plan, self.rng
        plan.directory(base)
        pending = [(base, count, folder_names)]
        while pending:
            folder, left, names = pending.pop()
            here = left if left <= 12 else rng.randint(5, 20)
            for _ in range(here):
                extension, median, spread = mix.pick(rng)
                name = plan.unique(folder, f"{self.word()}.{extension}")
                plan.file(join(folder, name), self.size(median, spread))
            if left > here:
                for part in split(rng, left - here, rng.randint(1, 4)):
                    pending.append((plan.subdirectory(folder, rng.choice(names)), part, WORDS))

    # ------------------------------------------------------------------------------------- npm

    def package_name(self):
        name = "-".join(self.word() for _ in range(self.rng.choice((1, 1, 2, 2, 3))))
        if self.rng.random() < 0.2:
            return f"@{self.rng.choice(SCOPES)}/{name}"
        return name

    def package_file_count(self):
        """Most packages are a handful of files, a few are hundreds."""
        draw = self.rng.random()
        if draw < 0.55:
            return self.some(3, 8)
        if draw < 0.85:
            return self.some(8, 30)
        if draw < 0.97:
            return self.some(30, 150)
        return self.some(150, 700)

    def package(self, folder, depth):
        """One installed package in `folder`; returns its command's path inside it, or None."""
        plan, rng = self.plan, self.rng
        plan.file(f"{folder}/package.json", rng.randint(400, 3500))
        made = 1
        for name, chance, median in (("README.md", 0.9, 3000), ("LICENSE", 0.85, 1100),
                                     ("index.js", 0.7, 1500), ("index.d.ts", 0.35, 1200)):
            if rng.random() < chance:
                plan.file(f"{folder}/{name}", self.size(median, 0.8))
                made += 1
        count = self.package_file_count()
        if count > made:
            self.files(f"{folder}/{rng.choice(PACKAGE_FOLDERS)}", count - made, PACKAGE_FILES, PACKAGE_FOLDERS)
        command = None
        if rng.random() < 0.1:
            command = "bin/cli.js"
            plan.file(f"{folder}/{command}", rng.randint(300, 9000))
        if rng.random() < 0.01:
            plan.file(f"{folder}/.github/workflows/test.yml", rng.randint(400, 2000))
        if rng.random() < 0.004:
            # A package that ships an assistant's folder: a catalogue name inside a find, no find.
            plan.file(f"{folder}/.cursor/rules/style.mdc", rng.randint(300, 3000))
            plan.file(f"{folder}/.claude/settings.json", rng.randint(100, 800))
        if depth < 2 and rng.random() < (0.12 if depth == 0 else 0.04):
            self.node_modules(f"{folder}/node_modules", self.some(1, 4), depth + 1)
        return command

    def node_modules(self, folder, packages, depth=0, loop=False):
        """A node_modules of `packages` packages; depth 0 is a project's own, with its lock file,
        native binaries and caches; `loop` adds a link from a package to node_modules itself."""
        plan, rng = self.plan, self.rng
        plan.directory(folder)
        if depth == 0:
            plan.file(f"{folder}/.package-lock.json", self.size(110_000, 0.8))
        names = []
        commands = []
        for _ in range(packages):
            scope, _, leaf = self.package_name().rpartition("/")
            parent = plan.directory(join(folder, scope)) if scope else folder
            names.append(join(scope, plan.unique(parent, leaf)))
            command = self.package(f"{folder}/{names[-1]}", depth)
            if command:
                commands.append((names[-1], command))
        if depth == 0:
            for package, binary, size, chance in NATIVE_PACKAGES:
                if rng.random() < chance and f"{folder}/{package}" not in plan.paths:
                    plan.file(f"{folder}/{package}/package.json", rng.randint(500, 1500))
                    plan.file(f"{folder}/{package}/{binary}", size + rng.randint(0, 99_999))
            if rng.random() < 0.2:
                self.files(f"{folder}/.cache/babel-loader", self.some(50, 300), FileMix(("json", 1, 4000, 1.2)))
        if loop:
            plan.link(f"{folder}/{names[0]}/test-loop", "..")
        for name, command in commands:
            plan.link(f"{folder}/.bin/{plan.unique(f'{folder}/.bin', name_of(name))}", f"../{name}/{command}")

    def node_modules_size(self):
        draw = self.rng.random()
        if draw < 0.10:
            return self.some(300, 520)
        if draw < 0.55:
            return self.some(80, 200)
        return self.some(15, 60)

    # ------------------------------------------------------------------------------------- Git

    def tracked_files(self, project, first_entry):
        """The files planned in `project` since entry `first_entry` that Git would track."""
        prefix = project + "/"
        tracked = []
        for kind, path, _, _ in self.plan.entries[first_entry:]:
            if kind != FILE or not path.startswith(prefix):
                continue
            inside = path[len(prefix):]
            folders = inside.split("/")[:-1]
            if inside not in UNTRACKED_FILES and not any(
                    folder in UNTRACKED_FOLDERS or folder.startswith("node_modules") for folder in folders):
                tracked.append(inside)
        return tracked

    def git(self, project, first_entry):
        """The project's .git, its index tracking the files planned in it since `first_entry`."""
        plan, rng = self.plan, self.rng
        g = f"{project}/.git"
        plan.file(f"{g}/HEAD", 0, b"ref: refs/heads/main\n")
        plan.file(f"{g}/config", 0, b"[core]\n\trepositoryformatversion = 0\n\tfilemode = true\n"
                                    b"\tbare = false\n\tlogallrefupdates = true\n")
        for name, size in (("description", 73), ("packed-refs", 900), ("FETCH_HEAD", 100),
                           ("ORIG_HEAD", 41), ("COMMIT_EDITMSG", 60)):
            plan.file(f"{g}/{name}", size)
        plan.file(f"{g}/index", 0, git_index(self.tracked_files(project, first_entry)))
        for hook in GIT_HOOKS:
            plan.file(f"{g}/hooks/{hook}.sample", rng.randint(400, 5000))
        plan.file(f"{g}/info/exclude", 240)
        plan.file(f"{g}/logs/HEAD", self.size(8000, 1.0))
        plan.file(f"{g}/logs/refs/heads/main", self.size(3000, 1.0))
        plan.file(f"{g}/refs/heads/main", 41)
        plan.file(f"{g}/refs/remotes/origin/HEAD", 32)
        plan.directory(f"{g}/refs/tags")
        plan.directory(f"{g}/objects/info")
        draw = rng.random()
        loose = self.some(20, 200) if draw < 0.5 else self.some(200, 900) if draw < 0.9 else self.some(900, 3000)
        for _ in range(loose):
            folder = f"{g}/objects/{self.hex_name(2)}"
            plan.file(f"{folder}/{plan.unique(folder, self.hex_name(38))}", self.size(900, 1.3, low=30))
        for _ in range(rng.choice((1, 1, 2, 3))):
            pack = f"{g}/objects/pack/pack-{self.hex_name(40)}"
            plan.file(f"{pack}.pack", self.size(4_000_000, 1.5, low=2000, high=400_000_000))
            plan.file(f"{pack}.idx", self.size(60_000, 1.2, low=1000))

    # -------------------------------------------------------------------------------- projects

    def assistant_folders(self, project):
        """The assistants' folders a project may hold, and the near misses beside them."""
        plan, rng = self.plan, self.rng
        if rng.random() < 0.35:
            plan.file(f"{project}/.claude/settings.local.json", rng.randint(100, 2000))
            if rng.random() < 0.4:
                commands = plan.directory(f"{project}/.claude/commands")
                for _ in range(rng.randint(1, 6)):
                    plan.file(f"{commands}/{plan.unique(commands, self.word() + '.md')}", rng.randint(200, 4000))
        if rng.random() < 0.3:
            rules = plan.directory(f"{project}/.cursor/rules")
            for _ in range(rng.randint(1, 5)):
                plan.file(f"{rules}/{plan.unique(rules, self.word() + '.mdc')}", rng.randint(200, 5000))
        for folder, file, chance in ((".continue/rules", "project.md", 0.1), (".windsurf/rules", "main.md", 0.08),
                                     (".gemini", "settings.json", 0.06), (".roo-code", "modes.json", 0.03)):
            if rng.random() < chance:
                plan.file(f"{project}/{folder}/{file}", rng.randint(100, 3000))
        if rng.random() < 0.04:
            plan.file(f"{project}/.clinerules", rng.randint(100, 900))  # a file: never a find
            plan.file(f"{project}/.cline/memory-bank/context.md", rng.randint(500, 9000))
        if rng.random() < 0.5:
            plan.file(f"{project}/.github/workflows/ci.yml", rng.randint(400, 3000))
            if rng.random() < 0.3:
                plan.file(f"{project}/.github/copilot-instructions.md", rng.randint(300, 3000))
        if rng.random() < 0.4:
            plan.file(f"{project}/.vscode/settings.json", rng.randint(50, 1500))
        if rng.random() < 0.1:
            plan.file(f"{project}/.cursorrules", rng.randint(200, 3000))  # a file named like a find
            plan.file(f"{project}/CLAUDE.md", rng.randint(200, 6000))

    def web_project(self, project, loop=False):
        plan, rng = self.plan, self.rng
        start = len(plan.entries)
        for name, size in (("package.json", rng.randint(600, 4000)),
                           ("package-lock.json", self.size(250_000, 0.8)), ("README.md", self.size(3000, 1.0)),
                           (".gitignore", rng.randint(50, 600)), ("tsconfig.json", rng.randint(300, 1500))):
            plan.file(f"{project}/{name}", size)
        self.files(f"{project}/src", self.some(20, 300), WEB_SOURCES,
                   "components pages hooks lib utils styles api store".split())
        if rng.random() < 0.5:
            self.files(f"{project}/public", self.some(3, 30),
                       FileMix(("png", 1, 40_000, 1.3), ("svg", 1, 3000, 1.0)))
        self.node_modules(f"{project}/node_modules", self.node_modules_size(), loop=loop)
        if rng.random() < 0.25:
            self.files(f"{project}/.next", self.some(50, 400), BUILD_OUTPUT, "cache server static".split())
        elif rng.random() < 0.3:
            self.files(f"{project}/dist", self.some(5, 60), BUILD_OUTPUT)
        self.assistant_folders(project)
        self.git(project, start)

    def monorepo(self, project, packages):
        """Workspaces with node_modules of their own, linked from the root's node_modules."""
        plan, rng = self.plan, self.rng
        start = len(plan.entries)
        plan.file(f"{project}/package.json", 1800)
        self.node_modules(f"{project}/node_modules", packages)
        workspaces = []
        for _ in range(rng.randint(4, 8)):
            workspace = plan.subdirectory(f"{project}/packages", self.word())
            workspaces.append(name_of(workspace))
            plan.file(f"{workspace}/package.json", rng.randint(300, 1500))
            self.files(f"{workspace}/src", self.some(10, 120), WEB_SOURCES)
            self.node_modules(f"{workspace}/node_modules", self.some(3, 30), depth=1)
        for workspace in workspaces:  # links to directories inside a find: never followed
            plan.link(f"{project}/node_modules/@mono/{workspace}", f"../../packages/{workspace}")
        self.assistant_folders(project)
        self.git(project, start)

    def pnpm_project(self, project, store, packages):
        """A project installed by pnpm: every package file a hard link to a file of the store
        outside the project, every package a link into node_modules/.pnpm."""
        plan, rng = self.plan, self.rng
        start = len(plan.entries)
        plan.file(f"{project}/package.json", rng.randint(600, 3000))
        plan.file(f"{project}/pnpm-lock.yaml", self.size(150_000, 0.8))
        self.files(f"{project}/src", self.some(20, 120), WEB_SOURCES)
        modules = f"{project}/node_modules"
        plan.file(f"{modules}/.modules.yaml", rng.randint(500, 3000))
        for _ in range(packages):
            name = self.package_name()
            version = f"{rng.randint(0, 9)}.{rng.randint(0, 30)}.{rng.randint(0, 9)}"
            installed = f".pnpm/{name.replace('/', '+')}@{version}/node_modules/{name}"
            if f"{modules}/{installed}" in plan.paths or f"{modules}/{name}" in plan.paths:
                continue
            for number in range(rng.randint(2, 12)):
                blob = self.hex_name(64)
                source, size = f"{store}/{blob[:2]}/{blob[2:]}", self.size(3000, 1.3)
                plan.file(source, size)
                plan.hard_link(f"{modules}/{installed}/{'package.json' if number == 0 else f'file-{number}.js'}",
                               source, size)
            plan.link(f"{modules}/{name}", "../" * name.count("/") + installed)
        self.assistant_folders(project)
        self.git(project, start)

    def python_project(self, project):
        plan, rng = self.plan, self.rng
        start = len(plan.entries)
        plan.file(f"{project}/pyproject.toml", rng.randint(400, 3000))
        plan.file(f"{project}/README.md", self.size(3000, 1.0))
        package = self.word()
        self.files(f"{project}/src/{package}", self.some(10, 150), PYTHON_SOURCES)
        self.files(f"{project}/tests", self.some(5, 60), FileMix(("py", 1, 3000, 1.0)))
        for number in range(self.some(5, 40)):
            plan.file(f"{project}/src/{package}/__pycache__/m{number}.cpython-311.pyc", self.size(6000, 1.0))
        if rng.random() < 0.5:
            venv = f"{project}/.venv"
            plan.file(f"{venv}/pyvenv.cfg", 200)
            plan.file(f"{venv}/bin/python3", 14_000)
            plan.link(f"{venv}/bin/python", "python3")  # links to files
            plan.link(f"{venv}/bin/python3.11", "python3")
            for script in ("activate", "activate.fish", "pip", "pip3"):
                plan.file(f"{venv}/bin/{script}", rng.randint(200, 9000))
            site = f"{venv}/lib/python3.11/site-packages"
            for _ in range(self.some(15, 45)):
                self.files(plan.subdirectory(site, self.word()), self.some(5, 200), PYTHON_SOURCES)
            if rng.random() < 0.2:
                plan.file(f"{site}/torch/lib/libtorch_cpu.so", 830_000_000)
        if rng.random() < 0.3:
            self.files(f"{project}/.mypy_cache/3.11", self.some(50, 400), FileMix(("json", 1, 9000, 1.3)))
        if rng.random() < 0.15:
            plan.file(f"{project}/.aider.tags.cache.v3/cache.db", rng.randint(20_000, 400_000))  # not catalogued
        self.assistant_folders(project)
        self.git(project, start)

    def rust_project(self, project):
        plan, rng = self.plan, self.rng
        start = len(plan.entries)
        plan.file(f"{project}/Cargo.toml", rng.randint(300, 2000))
        plan.file(f"{project}/Cargo.lock", self.size(40_000, 0.8))
        self.files(f"{project}/src", self.some(5, 80), FileMix(("rs", 1, 6000, 1.1)))
        if rng.random() < 0.7:
            debug = f"{project}/target/debug"
            plan.file(f"{project}/target/CACHEDIR.TAG", 177)
            for _ in range(self.some(100, 600)):
                crate = f"{self.word()}-{self.hex_name(16)}"
                plan.file(f"{debug}/deps/lib{crate}.rlib", self.size(300_000, 1.4, high=60_000_000))
                plan.file(f"{debug}/deps/lib{crate}.rmeta", self.size(100_000, 1.3, high=9_000_000))
                plan.file(f"{debug}/deps/{crate}.d", rng.randint(200, 4000))
            for _ in range(self.some(10, 60)):
                plan.file(f"{debug}/build/{self.word()}-{self.hex_name(16)}/output", rng.randint(0, 3000))
            self.files(f"{debug}/incremental", self.some(50, 500), FileMix(("o", 1, 30_000, 1.3)))
        self.assistant_folders(project)
        self.git(project, start)

    def go_project(self, project):
        plan, rng = self.plan, self.rng
        start = len(plan.entries)
        plan.file(f"{project}/go.mod", rng.randint(200, 2000))
        plan.file(f"{project}/go.sum", self.size(20_000, 0.8))
        self.files(f"{project}/internal", self.some(10, 120),
                   FileMix(("go", 3, 5000, 1.0), ("_test.go", 1, 4000, 1.0)), "cmd handler store api".split())
        self.assistant_folders(project)
        self.git(project, start)
