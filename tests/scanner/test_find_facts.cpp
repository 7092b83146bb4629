// What a scan tells of each find beyond its size: what removing it frees, how many entries it
// holds, when one last changed, and where it lies.

#include "file_identity.h"
#include "find_place.h"
#include "hard_link_tally.h"
#include "tree_measurer.h"
#include "unprivileged.h"
#include "walk_support.h"

#include <QScopeGuard>
#include <QTest>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>

using namespace vazere;
using namespace vazere::test;

namespace {

// Allocated bytes of one entry, links not followed.
std::uint64_t allocated(const std::string& path) {
    // lstat reads the entry itself, so for a symbolic link these are the link's own blocks, not
    // its target's; a failure ends the test through fail.
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
        fail("lstat " + path);
    }
    // st_blocks counts 512-byte units whatever the file system's block size, so a file given one
    // 4096-byte block reports 8, and 8 × 512 = 4096.
    return static_cast<std::uint64_t>(status.st_blocks) * 512;
}

// Writes exactly `bytes` copies of 'x' in one write call; a failed open or a short write ends the
// test through fail.
void write_file(const std::string& path, std::size_t bytes) {
    make_file(path);
    // There is no O_CREAT here, so the file must already exist from make_file, and writing starts
    // at offset 0.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    const std::string data(bytes, 'x');
    const bool written =
        fd >= 0 && ::write(fd, data.data(), data.size()) == static_cast<ssize_t>(data.size());
    ::close(fd);
    if (!written) {
        fail("write " + path);
    }
}

// Gives the same inode a second name, so both paths share one set of blocks.
void hard_link(const std::string& existing, const std::string& link_path) {
    if (::link(existing.c_str(), link_path.c_str()) != 0) {
        fail("link " + link_path);
    }
}

// The one find of a scan of `start`.
ResidueItem only_find(const std::string& start, unsigned threads, const std::string& home = {}) {
    // One scanner serves every call in the process; only the options differ from scan to scan.
    static const VazereScanner scanner;
    ScanOptions options;
    options.threads = threads;
    options.home = home;
    const ResidueMap map = scanner.find_residues(start, {}, options);
    // A scan that reports no find or several ends the test, so each fixture must hold exactly one
    // matching folder below the start.
    if (map.size() != 1) {
        fail("expected exactly one find below " + start);
    }
    return map.all().front();
}

// What one measured_facts row must see. size sums the byte sizes of every name inside, and freed
// is the allocated bytes that removal gives back. files and dirs count entries below the find but
// not the find itself. kept_elsewhere is the bytes of hard-linked files whose other links lie
// outside the find.
struct Expected {
    std::uint64_t size = 0;
    std::uint64_t freed = 0;
    std::uint64_t files = 0;
    std::uint64_t dirs = 0;
    std::optional<std::int64_t> newest; // checked only when `check_newest`
    bool check_newest = false;
    std::uint64_t kept_elsewhere = 0;
};

// Builds the fixture of one case below `tmp` and says what the scan must report for the find
// `tmp`/p/node_modules.
Expected build_case(const QString& name, const TempDir& tmp) {
    const std::string find = tmp / "p/node_modules";
    Expected expected;
    if (name == QLatin1String("files, a directory and a link")) {
        write_file(find + "/a.js", 5000);
        write_file(find + "/sub/b.js", 100);
        make_symlink("a.js", find + "/l");
        // 5100 = 5000 + 100: the link l adds no bytes and is not followed into a.js, yet it is one
        // of the 3 files; the 1 directory is sub. freed is filled in afterwards from the blocks
        // the file system actually gave each entry.
        expected = {5100, 0, 3, 1, {}, false};
        expected.freed = allocated(find) + allocated(find + "/sub") + allocated(find + "/a.js") +
                         allocated(find + "/sub/b.js") + allocated(find + "/l");
    } else if (name == QLatin1String("hard links all inside")) {
        write_file(find + "/a.js", 5000);
        make_dirs(find + "/sub");
        hard_link(find + "/a.js", find + "/sub/a2.js");
        hard_link(find + "/a.js", find + "/a3.js");
        // These are three names of one 5000-byte inode. size counts each name, so 3 × 5000 =
        // 15000, but freed counts a.js's blocks once, since all its links go with the find.
        expected = {15000, 0, 3, 1, {}, false};
        expected.freed = allocated(find) + allocated(find + "/sub") + allocated(find + "/a.js");
    } else if (name == QLatin1String("hard link from outside")) {
        write_file(find + "/a.js", 5000);
        write_file(find + "/own.js", 10);
        hard_link(find + "/a.js", tmp / "kept.js");
        // a.js's other name, kept.js, lies outside the find, so removing the find frees none of
        // a.js's blocks; its 5000 bytes count toward size and toward kept_elsewhere instead.
        expected = {5010, 0, 2, 0, {}, false};
        expected.freed = allocated(find) + allocated(find + "/own.js");
        expected.kept_elsewhere = 5000;
    } else if (name == QLatin1String("pnpm-like store")) {
        const std::string store = tmp / "store";
        const std::string package = find + "/.pnpm/pkg@1.0.0";
        make_dirs(package);
        // Each of the 20 store files of 3000 bytes gets a second name inside the package folder,
        // so its blocks are shared with a store outside the find.
        for (int i = 0; i < 20; ++i) {
            write_file(store + "/f" + std::to_string(i), 3000);
            hard_link(store + "/f" + std::to_string(i), package + "/f" + std::to_string(i));
        }
        make_symlink(".pnpm/pkg@1.0.0", find + "/pkg");
        // 60000 = 20 × 3000. The 21 files are the 20 links plus the symbolic link pkg, and the 2
        // directories are the two levels above the links. Only those directories and pkg free
        // anything, and all 60000 bytes stay in the store.
        expected = {60000, 0, 21, 2, {}, false};
        expected.freed =
            allocated(find) + allocated(find + "/.pnpm") + allocated(package) + allocated(find + "/pkg");
        expected.kept_elsewhere = 60000;
    } else if (name == QLatin1String("sparse file")) {
        // The file is 64 << 20 = 67,108,864 bytes long. size reports that length, while freed
        // takes only the blocks lstat says the file was given.
        make_file(find + "/hole.bin", 64ull << 20);
        expected = {64ull << 20, 0, 1, 0, {}, false};
        expected.freed = allocated(find) + allocated(find + "/hole.bin");
    } else if (name == QLatin1String("empty find")) {
        make_dirs(find);
        // With nothing inside, size and counts are zero and freed is the folder's own blocks.
        // There is no entry to date, so the newest time must be empty, and check_newest makes the
        // test compare it.
        expected = {0, allocated(find), 0, 0, std::nullopt, true};
    } else if (name == QLatin1String("modification times")) {
        write_file(find + "/a.js", 1);
        write_file(find + "/sub/b.js", 1);
        make_symlink("a.js", find + "/l");
        // Every entry is created before any time is set, because adding an entry to a folder
        // changes that folder's own time and would undo what is set below.
        set_mtime(find + "/a.js", 1'600'000'000);
        set_mtime(find + "/l", 1'500'000'000);
        set_mtime(find + "/sub/b.js", 1'650'000'000);
        set_mtime(find + "/sub", 1'700'000'000);
        // The find's own time is not one of an entry inside it.
        set_mtime(find, 1'800'000'000);
        // The newest entry inside is sub at 1,700,000,000, above b.js at 1,650,000,000, a.js at
        // 1,600,000,000 and l at 1,500,000,000. A size of 2 comes from the two one-byte files.
        expected = {2, 0, 3, 1, 1'700'000'000, true};
        expected.freed = allocated(find) + allocated(find + "/sub") + allocated(find + "/a.js") +
                         allocated(find + "/sub/b.js") + allocated(find + "/l");
    } else {
        // A row name in measured_facts_data with no branch here ends the test, rather than
        // checking against empty expectations.
        fail("unknown case");
    }
    return expected;
}

} // namespace

class TestFindFacts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void measured_facts_data();
    void measured_facts();
    void places_data();
    void places();
    void scan_reports_places();
    void places_of_the_real_folders_data();
    void places_of_the_real_folders();
    void link_finds_data();
    void link_finds();
    void unreadable_inside_means_incomplete();
    void mounts_inside_free_nothing();
    void hard_link_tally_stays_bounded();
    void hundred_thousand_linked_files();
};

// Seven cases, each run with one and with four threads, make fourteen rows, and both thread counts
// must report the same facts.
void TestFindFacts::measured_facts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<unsigned>("threads");
    for (const char* name :
         {"files, a directory and a link", "hard links all inside", "hard link from outside",
          "pnpm-like store", "sparse file", "empty find", "modification times"}) {
        for (unsigned threads : {1u, 4u}) {
            QTest::addRow("%s, %u threads", name, threads) << QString::fromUtf8(name) << threads;
        }
    }
}

void TestFindFacts::measured_facts() {
    QFETCH(QString, name);
    QFETCH(unsigned, threads);
    TempDir tmp;
    const Expected expected = build_case(name, tmp);

    const ResidueItem find = only_find(tmp / "p", threads);
    QCOMPARE(find.size_bytes, expected.size);
    QCOMPARE(find.facts.freed_bytes, expected.freed);
    QCOMPARE(find.facts.files, expected.files);
    QCOMPARE(find.facts.dirs, expected.dirs);
    QCOMPARE(find.facts.kept_elsewhere_bytes, expected.kept_elsewhere);
    if (expected.check_newest) {
        QCOMPARE(find.facts.newest_mtime, expected.newest);
    } else {
        // Where the fixture leaves times as they were made, only the presence of a newest time is
        // checked, since its value is the moment the test ran.
        QVERIFY(find.facts.newest_mtime.has_value());
    }
}

void TestFindFacts::places_data() {
    QTest::addColumn<QByteArray>("find");      // below the temporary directory
    QTest::addColumn<QByteArray>("work_tree"); // below the temporary directory; empty for none
    QTest::addColumn<bool>("in_home");
    QTest::addColumn<bool>("installed");
    QTest::addRow("in a work tree") << QByteArray("home/work/repo/src/.claude")
                                    << QByteArray("home/work/repo") << false << false;
    // Both repo and repo/vendor/lib hold a .git, and the find takes the nearer one.
    QTest::addRow("nested work trees: the nearest")
        << QByteArray("home/work/repo/vendor/lib/node_modules") << QByteArray("home/work/repo/vendor/lib")
        << false << false;
    // linked has a plain file named .git, not a directory, and it still marks a work tree.
    QTest::addRow(".git file of a linked work tree")
        << QByteArray("home/work/linked/node_modules") << QByteArray("home/work/linked") << false << false;
    QTest::addRow("outside any work tree")
        << QByteArray("home/plain/node_modules") << QByteArray() << false << false;
    // This is the only row with in_home true, the one where the find sits directly in the home;
    // the deeper finds of the other rows leave it false.
    QTest::addRow("directly in the home") << QByteArray("home/.claude") << QByteArray() << true << false;
    // installed is set for a find below a hidden folder lying directly in the home, but not in the
    // next row, where the hidden folder is one level further down.
    QTest::addRow("below a hidden directory of the home")
        << QByteArray("home/.nvm/versions/node/lib/node_modules") << QByteArray() << false << true;
    QTest::addRow("below a hidden directory deeper down")
        << QByteArray("home/plain/.venv/node_modules") << QByteArray() << false << false;
    QTest::addRow("a work tree in a hidden directory of the home")
        << QByteArray("home/.vscode/ext/node_modules") << QByteArray("home/.vscode/ext") << false << true;
    // Here .git is a symbolic link to a directory outside the home, and it still marks gitlink as
    // a work tree.
    QTest::addRow(".git a link to a Git directory")
        << QByteArray("home/work/gitlink/.cursor") << QByteArray("home/work/gitlink") << false << false;
}

void TestFindFacts::places() {
    QFETCH(QByteArray, find);
    QFETCH(QByteArray, work_tree);
    QFETCH(bool, in_home);
    QFETCH(bool, installed);
    TempDir tmp;
    // The fixture holds every row's work trees at once, so each row also checks that the other
    // rows' .git entries do not mislead it.
    make_dirs(tmp / "home/work/repo/.git");
    make_dirs(tmp / "home/work/repo/vendor/lib/.git");
    make_file(tmp / "home/work/linked/.git");
    make_dirs(tmp / "home/.vscode/ext/.git");
    make_dirs(tmp / "gitdirs/gitlink");
    make_dirs(tmp / "home/work/gitlink");
    make_symlink(tmp / "gitdirs/gitlink", tmp / "home/work/gitlink/.git");
    make_dirs(tmp / find.toStdString());

    PlaceFinder places(tmp / "home");
    FindFacts facts;
    places.locate(tmp / find.toStdString(), facts);
    QCOMPARE(facts.git_work_tree,
             work_tree.isEmpty() ? std::nullopt : std::optional<std::string>(tmp / work_tree.toStdString()));
    QCOMPARE(facts.in_home, in_home);
    QCOMPARE(facts.installed_software, installed);

    // Asked again, from what it remembers, it answers the same.
    FindFacts again;
    places.locate(tmp / find.toStdString(), again);
    QCOMPARE(again, facts);
}

// only_find requires exactly one find, so the empty usr-like folder must not be reported, while
// .gemini is reported as lying in the home.
void TestFindFacts::scan_reports_places() {
    TempDir tmp;
    const std::string home = tmp / "home";
    make_file(home + "/.gemini/settings.json", 10);
    make_dirs(home + "/usr-like");
    for (unsigned threads : {1u, 4u}) {
        const ResidueItem find = only_find(home, threads, home);
        QCOMPARE(find.path, home + "/.gemini");
        QVERIFY(find.facts.in_home);
        QVERIFY(!find.facts.installed_software);
        QCOMPARE(find.facts.git_work_tree, std::nullopt);
    }
    FindFacts usr;
    // locate is asked about a system path the test never creates: below /usr it counts as
    // installed software, and being outside the home it is not in_home.
    PlaceFinder(home).locate("/usr/lib/node_modules", usr);
    QVERIFY(usr.installed_software);
    QVERIFY(!usr.in_home);
}

void TestFindFacts::places_of_the_real_folders_data() {
    QTest::addColumn<QByteArray>("find");      // as the scan reports it, below the temporary directory
    QTest::addColumn<QByteArray>("home");      // HOME as given, below the temporary directory
    QTest::addColumn<QByteArray>("work_tree"); // the real folder; empty for none
    QTest::addColumn<bool>("in_home");
    // repo-link is a symbolic link to real/repo, so the work tree reported is the real folder, not
    // the path through the link.
    QTest::addRow("reached through a link")
        << QByteArray("repo-link/src/.claude") << QByteArray("home") << QByteArray("real/repo") << false;
    QTest::addRow("\"..\" in the path") << QByteArray("real/repo/src/../src/.claude") << QByteArray("home")
                                        << QByteArray("real/repo") << false;
    // Read as text, repo-link/.. would be the temporary directory itself, which holds no plain
    // folder, so the find would be missed.
    QTest::addRow("\"..\" past a link")
        << QByteArray("repo-link/../plain/.claude") << QByteArray("home") << QByteArray() << false;
    QTest::addRow("\"./\" in the path")
        << QByteArray("./real/./repo/src/.claude") << QByteArray("home") << QByteArray("real/repo") << false;
    // home/./sub/../ names the same folder as home, so home/.gemini lies in it.
    QTest::addRow("HOME unnormalised")
        << QByteArray("home/.gemini") << QByteArray("home/./sub/../") << QByteArray() << true;
    QTest::addRow("HOME a link") << QByteArray("home/.gemini") << QByteArray("home-link") << QByteArray()
                                 << true;
    // The find is reached through home-link while HOME is given as the real folder, and in_home
    // still holds.
    QTest::addRow("in a link to the home")
        << QByteArray("home-link/.gemini") << QByteArray("home") << QByteArray() << true;
}

// Where a find lies is read from the folders above it, not from the text of its path.
void TestFindFacts::places_of_the_real_folders() {
    QFETCH(QByteArray, find);
    QFETCH(QByteArray, home);
    QFETCH(QByteArray, work_tree);
    QFETCH(bool, in_home);
    TempDir tmp;
    make_dirs(tmp / "real/repo/.git");
    make_dirs(tmp / "real/repo/src/.claude");
    make_dirs(tmp / "real/plain/.claude");
    make_dirs(tmp / "home/sub");
    make_dirs(tmp / "home/.gemini");
    make_symlink(tmp / "real/repo", tmp / "repo-link");
    make_symlink(tmp / "home", tmp / "home-link");
    // "repo-link/.." is the link's target's parent, "real", which holds "plain".

    FindFacts facts;
    PlaceFinder(tmp / home.toStdString()).locate(tmp / find.toStdString(), facts);
    QCOMPARE(facts.git_work_tree,
             work_tree.isEmpty() ? std::nullopt : std::optional<std::string>(tmp / work_tree.toStdString()));
    QCOMPARE(facts.in_home, in_home);
}

void TestFindFacts::link_finds_data() {
    QTest::addColumn<QByteArray>("target"); // of p/.claude, a link; "TMP/" stands for the temporary directory
    QTest::addColumn<bool>("holds_scan");
    QTest::addColumn<unsigned>("threads");
    for (unsigned threads : {1u, 4u}) {
        QTest::addRow("a folder elsewhere, %u threads", threads)
            << QByteArray("TMP/elsewhere") << false << threads;
        QTest::addRow("the root, %u threads", threads) << QByteArray("/") << true << threads;
        QTest::addRow("the scan's start, %u threads", threads) << QByteArray("TMP/p") << true << threads;
        // ".." is written relative to p, where the link lies, so it leads to the temporary
        // directory, which holds p.
        QTest::addRow("the start's parent, relative, %u threads", threads)
            << QByteArray("..") << true << threads;
    }
}

// A link found by its name is measured through, but removing it is refused: it frees nothing. One
// that leads to what holds the scan is not measured at all.
void TestFindFacts::link_finds() {
    QFETCH(QByteArray, target);
    QFETCH(bool, holds_scan);
    QFETCH(unsigned, threads);
    TempDir tmp;
    write_file(tmp / "elsewhere/a.js", 5000);
    make_dirs(tmp / "p");
    std::string link_text = target.toStdString();
    // "TMP/" is replaced by the temporary directory, which differs on every run; "/" and ".." are
    // written as they stand.
    if (link_text.starts_with("TMP/")) {
        link_text = tmp / link_text.substr(4);
    }
    make_symlink(link_text, tmp / "p/.claude");

    const ResidueItem find = only_find(tmp / "p", threads);
    // link_target is the link's text as written, so the relative row expects ".." and not a
    // resolved path.
    QCOMPARE(find.facts.link_target, std::optional<std::string>(link_text));
    QCOMPARE(find.facts.freed_bytes, std::uint64_t{0});
    QCOMPARE(find.identity, identity_of(tmp / "p/.claude", false));
    QCOMPARE(find.facts.link_holds_scan, holds_scan);
    // A link that leads to what holds the scan is left unmeasured, with size 0 and complete false.
    // One that leads elsewhere is measured through and gives a.js's 5000 bytes, yet freed stays 0,
    // since removing the link leaves its target in place.
    QCOMPARE(find.facts.complete, !holds_scan);
    QCOMPARE(find.size_bytes, holds_scan ? std::uint64_t{0} : std::uint64_t{5000});
}

// Something inside that could not be read leaves a find incomplete: it holds at least what was
// counted, and its newest change is unknown.
void TestFindFacts::unreadable_inside_means_incomplete() {
    TempDir tmp;
    const std::string start = tmp / "start";
    write_file(start + "/a/node_modules/x.js", 10);
    write_file(start + "/a/node_modules/locked/y.js", 20);
    write_file(start + "/b/.claude/today.json", 30); // cannot be listed: counts nothing
    write_file(start + "/c/.gemini/f", 40);
    // Mode 0 denies listing and entering locked, so y.js's 20 bytes go uncounted while x.js's 10
    // still count, and the find keeps a date from what it could read.
    QVERIFY(::chmod((start + "/a/node_modules/locked").c_str(), 0) == 0);
    // 0311 grants search but not read, so .claude can be entered but not listed, and nothing
    // inside it is counted or dated.
    QVERIFY(::chmod((start + "/b/.claude").c_str(), 0311) == 0);

    for (unsigned threads : {1u, 4u}) {
        // This runs without privileges, since root passes permission checks and would read both
        // folders; an empty result means privileges could not be dropped here.
        const auto output = run_unprivileged([&] {
            std::string text;
            const ResidueMap found = collect(start, threads);
            for (const ResidueItem& find : found.all()) {
                // Each line holds the find's path below start, its size, and whether it is
                // complete and dated.
                text += find.path.substr(start.size()) + " " + std::to_string(find.size_bytes) +
                        (find.facts.complete ? " complete" : " incomplete") +
                        (find.facts.newest_mtime ? " dated\n" : " undated\n");
            }
            return text;
        });
        if (!output) {
            QSKIP("cannot drop privileges here");
        }
        // c reads fully: 40, complete, dated. b lists nothing: 0, incomplete, undated. a counts
        // x.js only: 10, incomplete but dated.
        QCOMPARE(QString::fromStdString(*output),
                 QStringLiteral("/c/.gemini 40 complete dated\n/b/.claude 0 incomplete undated\n"
                                "/a/node_modules 10 incomplete dated\n"));
    }
    // Root reads everything.
    const ResidueMap found = collect(start);
    QCOMPARE(found.size(), std::size_t{3});
    for (const ResidueItem& find : found.all()) {
        QVERIFY(find.facts.complete);
    }
}

// Removal stops at another file system mounted inside a find, so its files free nothing here.
void TestFindFacts::mounts_inside_free_nothing() {
    TempDir tmp;
    const std::string path = tmp / "p/node_modules";
    write_file(path + "/a.js", 3000);
    make_dirs(path + "/mnt");
    // Mounting needs privileges; without them the case is skipped rather than failed.
    if (::mount("tmpfs", (path + "/mnt").c_str(), "tmpfs", 0, nullptr) != 0) {
        QSKIP("cannot mount a tmpfs here");
    }
    // Being declared after tmp, the guard runs first at scope exit, so the mount is detached
    // before the temporary directory is removed; MNT_DETACH lets this succeed even while the mount
    // is still in use.
    const auto unmount = qScopeGuard([&] { ::umount2((path + "/mnt").c_str(), MNT_DETACH); });
    // These two files go onto the tmpfs, not onto the file system that holds a.js.
    write_file(path + "/mnt/b.js", 5000);
    write_file(path + "/mnt/sub/c.js", 7000);

    for (unsigned threads : {1u, 4u}) {
        const ResidueItem find = only_find(tmp / "p", threads);
        // 15000 = 3000 + 5000 + 7000, because size counts through the mount. freed holds only the
        // find's own blocks and a.js's, since mnt, sub and the files below them lie on the other
        // file system.
        QCOMPARE(find.size_bytes, std::uint64_t{15000});
        QCOMPARE(find.facts.freed_bytes, allocated(path) + allocated(path + "/a.js"));
        QCOMPARE(find.facts.mounts_inside, std::uint64_t{1});
        QCOMPARE(find.facts.first_mount, std::optional<std::string>(path + "/mnt"));
        QVERIFY(find.facts.complete);
    }
}

// Past its bound the tally keeps no more records; a file whose links were not all recorded
// frees nothing in the count.
void TestFindFacts::hard_link_tally_stays_bounded() {
    // The bound is 5 records, and each add call below is one record. As the sums below show, the
    // fourth argument is what a fully recorded file adds to freed, and the fifth is what a partly
    // recorded one adds to kept_elsewhere.
    HardLinkTally tally(5);
    for (ino_t ino = 1; ino <= 4; ++ino) {
        tally.add(1, ino, 2, 1000 * ino, 10 * ino);
        tally.add(1, ino, 2, 1000 * ino, 10 * ino);
    }
    // Eight adds meet a bound of 5: the first five are kept, while file 3's second add and both of
    // file 4's are dropped.
    QCOMPARE(tally.size(), std::size_t{5});
    // Files 1 and 2 were seen twice; file 3 once before the bound, as if its other link lay
    // elsewhere; file 4 not at all.
    FindFacts facts;
    tally.settle(facts);
    // 3000 = 1000 × 1 + 1000 × 2, from the two fully recorded files; 30 = 10 × 3, from file 3;
    // file 4 adds to neither.
    QCOMPARE(facts.freed_bytes, std::uint64_t{3000});
    QCOMPARE(facts.kept_elsewhere_bytes, std::uint64_t{30});
    // settle empties the tally once it has written the facts.
    QCOMPARE(tally.size(), std::size_t{0});

    // A part's records join the whole's, within the whole's bound.
    HardLinkTally whole(3);
    // part is given no bound. merge moves its records into whole until whole's bound of 3 is
    // reached, and part is left empty.
    HardLinkTally part;
    whole.add(1, 7, 3, 500, 5);
    part.add(1, 7, 3, 500, 5);
    part.add(1, 7, 3, 500, 5);
    part.add(1, 8, 2, 900, 9);
    whole.merge(part);
    QCOMPARE(whole.size(), std::size_t{3});
    QCOMPARE(part.size(), std::size_t{0});
    FindFacts merged;
    whole.settle(merged);
    // Inode 7's three records, one from whole and two from part, fill the bound, so it counts
    // fully as 500. Inode 8's single record was dropped and adds nothing, not even to
    // kept_elsewhere.
    QCOMPARE(merged.freed_bytes, std::uint64_t{500});
    QCOMPARE(merged.kept_elsewhere_bytes, std::uint64_t{0});
}

// A pnpm-like find whose 100,000 files are all links into a store elsewhere: it frees only its
// directories, with one record per link, and all its size is kept elsewhere.
void TestFindFacts::hundred_thousand_linked_files() {
    constexpr int FILES = 100'000;
    // The tally must be able to hold one record per file, or dropped records would change freed
    // and kept_elsewhere.
    static_assert(FILES <= HardLinkTally::MAX_RECORDS);
    TempDir tmp;
    // Made and removed in memory where mounting is allowed: on a disk mounted with "discard" a
    // hundred thousand files take minutes. The count is the same on both.
    const bool in_memory = ::mount("tmpfs", tmp.path().c_str(), "tmpfs", 0, nullptr) == 0;
    // Being declared after tmp, this guard detaches the tmpfs before the directory beneath it is
    // removed.
    const auto unmount = qScopeGuard([&] {
        if (in_memory) {
            ::umount2(tmp.path().c_str(), MNT_DETACH);
        }
    });
    const std::string store = tmp / "store";
    const std::string find = tmp / "node_modules";
    make_dirs(store);
    make_dirs(find);
    {
        // Names are created and linked relative to open directory descriptors, with one openat and
        // one linkat per file, and each store file holds one byte.
        const int store_fd = ::open(store.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const int find_fd = ::open(find.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        for (int i = 0; i < FILES; ++i) {
            const std::string name = std::to_string(i);
            const int fd = ::openat(store_fd, name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            const bool made = fd >= 0 && ::write(fd, "x", 1) == 1;
            ::close(fd);
            // The store name and the find name are the same number, so each file ends up with
            // exactly two links, one in the store and one in the find.
            if (!made || ::linkat(store_fd, name.c_str(), find_fd, name.c_str(), 0) != 0) {
                fail("link " + name);
            }
        }
        ::close(store_fd);
        ::close(find_fd);
    }

    TreeMeasurer measurer;
    measurer.begin(UniqueFd(::open(find.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)));
    std::size_t most_records = 0;
    // step does part of the walk on each call and returns false once done. The number of recorded
    // links is sampled after every step, and once more after the loop, so the last step's growth
    // is seen too.
    while (measurer.step()) {
        most_records = std::max(most_records, measurer.links().size());
    }
    most_records = std::max(most_records, measurer.links().size());
    // At its peak the tally holds one record per linked file, with none dropped below MAX_RECORDS.
    QCOMPARE(most_records, std::size_t{FILES});
    // 100,000 files of one byte each give a total of 100,000 bytes.
    QCOMPARE(measurer.total(), std::uint64_t{FILES});
    QCOMPARE(measurer.facts().files, std::uint64_t{FILES});
    FindFacts facts = measurer.facts();
    measurer.links().settle(facts);
    // Every file's other link lies in the store, so only the find's own directory frees anything,
    // and all 100,000 bytes are kept elsewhere.
    QCOMPARE(facts.freed_bytes, allocated(find));
    QCOMPARE(facts.kept_elsewhere_bytes, std::uint64_t{FILES});
}

QTEST_GUILESS_MAIN(TestFindFacts)
#include "test_find_facts.moc"
