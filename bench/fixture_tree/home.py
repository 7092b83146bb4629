"""A developer's home around the projects: the assistants' own folders, caches, toolchains,
documents, and the odd cases of names and links, which are there at every scale."""

from .plan import from_bytes
from .projects import PACKAGE_FILES, Builder, FileMix

# From this scale down one project of each kind is left, and each part shrinks with the scale.
FULL_DETAIL_FROM = 0.1


class Home(Builder):
    """Plans a home: `scale` 1 holds about 280,000 files in 64,000 directories."""

    def __init__(self, plan, rng, scale):
        super().__init__(plan, rng, min(1.0, scale / FULL_DETAIL_FROM))
        self.scale = scale

    def count(self, base, least=1):
        """How many of a thing the home holds: `base` at scale 1."""
        return max(least, round(base * self.scale))

    def build(self):
        plan, rng = self.plan, self.rng
        for name, size in ((".bashrc", 3800), (".profile", 807), (".gitconfig", 300), (".bash_history", 48_000),
                           (".viminfo", 9000), (".python_history", 3000), (".lesshst", 20)):
            plan.file(name, size)

        def new_project(folder):
            return plan.subdirectory(folder, f"{self.word()}-{self.word()}")

        web = []
        for number in range(max(2, self.count(24))):
            folder = "projects" if number % 3 else rng.choice(("work/acme", "work/globex", "projects/forks"))
            web.append(new_project(folder))
            # The second project's node_modules holds a link back to itself.
            self.web_project(web[-1], loop=number == 1)
        self.monorepo(new_project("work/acme"), self.some(250, 350))
        # pnpm's store lies outside every find; the project's package files are hard links to it.
        self.pnpm_project(new_project("projects"), ".local/share/pnpm/store/v3/files", self.count(120, 3))
        for _ in range(self.count(8)):
            self.python_project(new_project("projects"))
        for _ in range(self.count(4)):
            self.rust_project(new_project("projects"))
        for _ in range(self.count(3)):
            self.go_project(new_project("projects"))
        self.odd_cases()
        plan.file("archive/2019/old-shop/package.json", 900)
        self.files("archive/2019/old-shop/node_modules.old", self.count(200, 5), PACKAGE_FILES)  # a prefix: a find
        # A project whose node_modules is a link to another's: a find measured through the link.
        plan.file("projects/linked-app/package.json", 700)
        plan.link("projects/linked-app/node_modules", f"../../{web[0]}/node_modules")
        plan.link("current", web[1])  # a link to a project: never gone into
        for number in range(5):
            plan.link(f"bin/tool{number}", f"../projects/odd-cases/tool{number}.sh")  # dangling

        self.caches()
        self.assistants()
        self.toolchains_and_documents()
        plan.file("tmp/try-vite/package.json", 400)
        self.node_modules("tmp/try-vite/node_modules", self.count(40, 3))

        # Left without permissions when asked: a directory above a find, one inside a find, a find
        # itself (measured as empty without root) and one that holds no find.
        plan.file("projects/private-notes/.claude/settings.local.json", 1500)
        plan.file("projects/private-notes/notes.md", 2000)
        plan.unreadable.append("projects/private-notes")
        plan.file(f"{web[-1]}/node_modules/.cache/private/state.json", 4000)
        plan.unreadable.append(f"{web[-1]}/node_modules/.cache/private")
        plan.file("projects/odd-cases/.openai/state.json", 2500)
        plan.unreadable.append("projects/odd-cases/.openai")
        plan.file(".cache/private-cache/session.db", 30_000)
        plan.unreadable.append(".cache/private-cache")

    def odd_cases(self):
        """Names and links at the edge of the rules."""
        plan = self.plan
        odd = "projects/odd-cases"
        # Near misses: no find.
        for folder in ("Node_Modules/left-pad", "node_module/x", "my-node_modules/x", ".Claude", "claude",
                       ".gemin", "x.cursor", ".codex", ".github", ".config/github-copilot"):
            plan.file(f"{odd}/{folder}/index.js", 400)
        # Names that begin with a pattern: finds.
        plan.file(f"{odd}/.claude-backup/settings.json", 900)
        plan.file(f"{odd}/node_modules.bak/left-pad/index.js", 700)
        plan.file(f"{odd}/vezovi-dodazadore/cache/state.json", 5000)
        plan.file(f"{odd}/.gh-copilot/state.json", 300)
        plan.directory(f"{odd}/.gemini-empty")  # finds of no bytes
        plan.directory(f"{odd}/empty-app/node_modules")
        # Links whose names match: to a directory (a find measured through its target), to the
        # tree's root (a find not measured), dangling, to a file, and two that lead to each other.
        plan.file(f"{odd}/team-settings/settings.json", 2200)
        plan.file(f"{odd}/team-settings/commands/review.md", 1300)
        plan.link(f"{odd}/.claude", "team-settings")
        plan.link(f"{odd}/.windsurf-home", "../..")
        plan.link(f"{odd}/.cody", "../does-not-exist")
        plan.link(f"{odd}/.trae", ".Claude/index.js")
        plan.link(f"{odd}/.tabnine", ".tabnine-loop")
        plan.link(f"{odd}/.tabnine-loop", ".tabnine")
        # Links with other names: never gone into.
        plan.link(f"{odd}/self", ".")
        plan.link(f"{odd}/to-settings", "team-settings")
        plan.link(f"{odd}/.env", "../nowhere/.env")
        # Names that are not plain text: Unicode, a byte that is not UTF-8, a tab, a space.
        plan.file(f"{odd}/café-ünïcode/.claude/settings.json", 640)
        plan.file(f"{odd}/{from_bytes(b'latin1-caf' + bytes([0xE9]))}/node_modules/x/index.js", 1280)
        plan.file(f"{odd}/tab\there/.cursor/mcp.json", 320)
        plan.file(f"{odd}/with space/.gemini/settings.json", 160)

    def assistants(self):
        """The assistants' own folders in the home: settings, sessions, extensions and caches."""
        plan, rng = self.plan, self.rng
        claude = ".claude"
        for name, size in (("settings.json", 1500), ("CLAUDE.md", 4000), (".credentials.json", 400)):
            plan.file(f"{claude}/{name}", size)
        for _ in range(self.count(25, 2)):
            slug = "-home-dev-" + "-".join(self.word() for _ in range(rng.randint(2, 4)))
            sessions = plan.subdirectory(f"{claude}/projects", slug)
            for _ in range(self.some(3, 60)):
                session = "-".join(self.hex_name(length) for length in (8, 4, 4, 4, 12))
                plan.file(f"{sessions}/{session}.jsonl", self.size(120_000, 1.5, low=500, high=60_000_000))
        for _ in range(self.count(300, 5)):
            agent = self.hex_name(32)
            plan.file(f"{claude}/todos/{agent}-agent-{agent}.json", rng.randint(2, 3000))
        for _ in range(self.count(60, 2)):
            snapshot = f"snapshot-bash-{rng.randint(10**12, 10**13)}-{self.hex_name(6)}.sh"
            plan.file(f"{claude}/shell-snapshots/{snapshot}", self.size(15_000, 0.5))
        for _ in range(self.count(40, 2)):
            history = f"{claude}/file-history/{self.hex_name(32)}"
            for _ in range(rng.randint(1, 12)):
                plan.file(f"{history}/{plan.unique(history, self.hex_name(16))}@v{rng.randint(1, 9)}",
                          self.size(5000, 1.2))
        for agent in ("reviewer", "planner", "tester"):
            plan.file(f"{claude}/agents/{agent}.md", rng.randint(500, 4000))
        plan.file(f"{claude}/local/package.json", 120)
        self.node_modules(f"{claude}/local/node_modules", self.count(30, 3), depth=1)  # inside a find
        plan.file(f"{claude}/local/node_modules/@anthropic-ai/claude-code/cli.js", 9_500_000)
        plan.file(".claude.json", 23_000)  # a file: never a find
        plan.file(".anthropic/config.json", 200)

        cursor = ".cursor"
        plan.file(f"{cursor}/argv.json", 700)
        plan.file(f"{cursor}/mcp.json", 400)
        for _ in range(self.count(15, 2)):
            extension = plan.subdirectory(f"{cursor}/extensions", self.extension_name())
            plan.file(f"{extension}/package.json", rng.randint(2000, 30_000))
            plan.file(f"{extension}/dist/extension.js", self.size(600_000, 1.0))
            self.files(f"{extension}/resources", self.some(3, 40), FileMix(("svg", 1, 2000, 1.0)))
            if rng.random() < 0.35:
                self.node_modules(f"{extension}/node_modules", self.some(10, 80), depth=1)
        plan.link(f"{cursor}/extensions/latest", "does-not-exist")  # dangling, inside a find
        plan.link(f"{cursor}/extensions/self", ".")  # a loop inside a find
        server = f".cursor-server/bin/{self.hex_name(40)}"
        plan.file(f"{server}/node", 101_000_000)
        self.files(f"{server}/out", self.count(500, 10), FileMix(("js", 1, 20_000, 1.4)))
        self.node_modules(f"{server}/node_modules", self.count(60, 3), depth=1)

        gemini = ".gemini"
        for name, size in (("settings.json", 300), ("GEMINI.md", 2500), ("oauth_creds.json", 1700),
                           ("installation_id", 36), ("google_accounts.json", 80)):
            plan.file(f"{gemini}/{name}", size)
        for _ in range(self.count(10, 2)):
            chat = f"{gemini}/tmp/{self.hex_name(64)}"
            plan.file(f"{chat}/logs.json", self.size(20_000, 1.0))
            for number in range(self.some(1, 20)):
                plan.file(f"{chat}/chats/session-{number}.json", self.size(40_000, 1.2))

        for _ in range(self.count(50, 3)):
            cascade = f"{self.hex_name(8)}-{self.hex_name(4)}.pb"
            plan.file(f".codeium/windsurf/cascade/{cascade}", self.size(90_000, 1.4))
        plan.file(".codeium/windsurf/database/index.db", 280_000_000)
        plan.file(".windsurf/argv.json", 500)
        self.files(".windsurf/extensions", self.count(80, 5), FileMix(("js", 1, 30_000, 1.3)))
        plan.file(".tabnine/config.json", 900)
        plan.file(".supermaven/binary/v20/linux-x64/sm-agent", 31_000_000)
        plan.file(".amazon-codewhisperer/cache/state.json", 4200)
        plan.file(".codex/config.toml", 300)  # not catalogued
        for _ in range(self.count(40, 2)):
            plan.file(f".codex/sessions/2025/06/{rng.randint(10, 30)}/rollout-{self.hex_name(12)}.jsonl",
                      self.size(50_000, 1.2))
        # ~/.continue is a link into the user's dotfiles: a find that is a link to a directory.
        dotfiles = "dotfiles/continue"
        plan.file(f"{dotfiles}/config.yaml", 1500)
        for _ in range(self.count(30, 2)):
            plan.file(f"{dotfiles}/sessions/{self.hex_name(8)}-{self.hex_name(4)}.json", self.size(30_000, 1.2))
        plan.file(f"{dotfiles}/index/lancedb/chunks.lance/data/{self.hex_name(16)}.lance", 48_000_000)
        plan.link(".continue", dotfiles)
        plan.file("dotfiles/bashrc", 3800)

    def extension_name(self):
        rng = self.rng
        return f"{self.word()}.{self.word()}-{rng.randint(0, 3)}.{rng.randint(0, 40)}.{rng.randint(0, 9)}"

    def caches(self):
        plan, rng = self.plan, self.rng
        cache = ".cache"
        entries = self.count(25_000, 100)
        for _ in range(entries * 15 // 100):
            digest = self.hex_name(56)
            folder = f"{cache}/pip/http-v2/{'/'.join(digest[:5])}"
            plan.file(f"{folder}/{digest}", self.size(40_000, 1.5))
            plan.file(f"{folder}/{digest}.body", self.size(80_000, 1.5))
        for number in range(entries * 25 // 100):
            folder = f"{cache}/mozilla/firefox/x1y2z3.default-release/cache2/entries{number // 6000 or ''}"
            plan.file(f"{folder}/{self.hex_name(40).upper()}", self.size(9000, 1.6))
        for _ in range(entries * 8 // 100):
            plan.file(f"{cache}/thumbnails/normal/{self.hex_name(32)}.png", self.size(15_000, 0.6))
        for _ in range(entries * 6 // 100):
            digest = self.hex_name(64)
            plan.file(f"{cache}/go-build/{digest[:2]}/{digest}-a", rng.randint(50, 200))
            plan.file(f"{cache}/go-build/{digest[:2]}/{digest[2:]}-d", self.size(20_000, 1.5))
        for _ in range(self.count(40, 2)):
            plan.file(f"{cache}/fontconfig/{self.hex_name(32)}-le64.cache-8", self.size(20_000, 1.0))
        model = f"{cache}/huggingface/hub/models--acme--tiny-llm"
        plan.file(f"{model}/blobs/{self.hex_name(64)}", 4_400_000_000)
        plan.file(f"{model}/blobs/{self.hex_name(40)}", 700)
        self.files(f"{cache}/node-gyp/20.11.1/include/node", self.count(300, 5), FileMix(("h", 1, 8000, 1.2)))
        # Yarn's cache keeps each package in a node_modules of its own: many finds inside ~/.cache.
        for _ in range(self.count(160, 3)):
            entry = plan.subdirectory(f"{cache}/yarn/v6", f"npm-{self.word()}-{rng.randint(1, 9)}."
                                                          f"{rng.randint(0, 30)}.0-{self.hex_name(40)}-integrity")
            self.package(f"{entry}/node_modules/{self.word()}", 3)
            plan.file(f"{entry}/node_modules/.yarn-metadata.json", rng.randint(2000, 9000))
            plan.file(f"{entry}/node_modules/.yarn-tarball.tgz", self.size(30_000, 1.3))
        self.node_modules(f"{cache}/typescript/5.4/node_modules", self.count(60, 3), depth=1)
        plan.file(f"{cache}/typescript/5.4/package.json", 300)

        for _ in range(self.count(5000, 20)):
            digest = self.hex_name(64)
            plan.file(f".npm/_cacache/content-v2/sha512/{digest[:2]}/{digest[2:4]}/{digest[4:]}",
                      self.size(12_000, 1.5))
            plan.file(f".npm/_cacache/index-v5/{digest[10:12]}/{digest[12:14]}/{digest[14:54]}",
                      rng.randint(300, 900))
        for day in range(10):
            plan.file(f".npm/_logs/2025-01-{day + 10:02d}T10_00_00_000Z-debug-0.log", rng.randint(1000, 20_000))

        # Node versions of nvm, each with its global node_modules: finds.
        for version in ("v18.19.0", "v20.11.1"):
            base = f".nvm/versions/node/{version}"
            plan.file(f"{base}/bin/node", 96_000_000)
            plan.link(f"{base}/bin/npm", "../lib/node_modules/npm/bin/npm-cli.js")
            plan.link(f"{base}/bin/npx", "../lib/node_modules/npm/bin/npx-cli.js")
            self.files(f"{base}/include/node", self.count(120, 5), FileMix(("h", 1, 8000, 1.2)))
            npm = f"{base}/lib/node_modules/npm"
            plan.file(f"{npm}/package.json", 2000)
            plan.file(f"{npm}/bin/npm-cli.js", 54)
            plan.file(f"{npm}/bin/npx-cli.js", 54)
            self.files(f"{npm}/lib", self.count(400, 10), PACKAGE_FILES)
            self.node_modules(f"{npm}/node_modules", self.count(180, 3), depth=1)
            self.package(f"{base}/lib/node_modules/corepack", 1)

    def toolchains_and_documents(self):
        plan, rng = self.plan, self.rng
        rust = ".rustup/toolchains/stable-x86_64-unknown-linux-gnu"
        self.files(f"{rust}/share/doc/rust/html", self.count(3000, 10),
                   FileMix(("html", 1, 20_000, 1.2), ("js", 1, 5000, 1.0)))
        for _ in range(self.count(120, 3)):
            plan.file(f"{rust}/lib/rustlib/x86_64-unknown-linux-gnu/lib/lib{self.word()}-{self.hex_name(16)}.rlib",
                      self.size(2_000_000, 1.2, high=90_000_000))
        registry = ".cargo/registry/src/index.crates.io-6f17d22bba15001f"
        for _ in range(self.count(80, 2)):
            crate = plan.subdirectory(registry, f"{self.word()}-{rng.randint(0, 2)}.{rng.randint(0, 30)}."
                                                f"{rng.randint(0, 9)}")
            plan.file(f"{crate}/Cargo.toml", rng.randint(500, 4000))
            self.files(f"{crate}/src", self.some(5, 120), FileMix(("rs", 1, 8000, 1.2)))
        for _ in range(self.count(40, 2)):
            module = f"go/pkg/mod/github.com/{self.word()}/{self.word()}@v{rng.randint(0, 2)}." \
                     f"{rng.randint(0, 30)}.{rng.randint(0, 9)}"
            if module not in plan.paths:
                self.files(module, self.some(10, 150), FileMix(("go", 3, 6000, 1.1), ("md", 1, 3000, 1.0)))

        for _ in range(self.count(30, 2)):
            workspace = f".config/Code/User/workspaceStorage/{self.hex_name(32)}"
            plan.file(f"{workspace}/state.vscdb", self.size(60_000, 1.2))
            plan.file(f"{workspace}/workspace.json", 90)
        self.files(".config/nvim", self.count(150, 5), FileMix(("lua", 1, 3000, 1.0)))
        plan.file(".config/gh/hosts.yml", 200)
        for _ in range(self.count(20, 2)):
            extension = plan.subdirectory(".vscode/extensions", self.extension_name())
            plan.file(f"{extension}/package.json", rng.randint(2000, 30_000))
            plan.file(f"{extension}/dist/extension.js", self.size(600_000, 1.0))
            self.files(f"{extension}/resources", self.some(3, 40),
                       FileMix(("svg", 1, 2000, 1.0), ("png", 1, 9000, 1.0)))
            if rng.random() < 0.3:
                self.node_modules(f"{extension}/node_modules", self.some(10, 80), depth=1)
        self.files(".local/share/fonts", self.count(60, 3), FileMix(("ttf", 1, 300_000, 0.8)))
        self.files(".local/share/Trash/files", self.count(100, 3), FileMix(("txt", 1, 20_000, 1.5)))

        self.files("Documents", self.count(200, 5),
                   FileMix(("pdf", 1, 300_000, 1.3), ("odt", 1, 40_000, 1.0), ("txt", 1, 4000, 1.0)))
        plan.file("Downloads/debian-12.5.0-amd64-netinst.iso", 659_554_304)
        plan.file("Downloads/code_1.90.0-1718_amd64.deb", 101_000_000)
        for _ in range(self.count(30, 3)):
            plan.file(f"Downloads/{plan.unique('Downloads', self.word() + '.zip')}", self.size(200_000, 1.5))
        self.files("Pictures", self.count(300, 5), FileMix(("jpg", 1, 400_000, 0.5)))
        plan.file("Videos/talk-recording.mkv", 1_800_000_000)
