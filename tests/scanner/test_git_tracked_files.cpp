// How many files of a find the index of its Git work tree tracks, read from indexes that the real
// `git` wrote and checked against `git ls-files`: formats 2, 3 and 4, SHA-1 and SHA-256, split
// and sparse indexes, linked and nested work trees, submodules; and where it cannot be known.

#include "find_place.h"
#include "fixture_tree.h"
#include "git_directory.h"
#include "git_fixture.h"
#include "stall_mount.h"
#include "tracked_files.h"
#include "unique_fd.h"
#include "vazere_scanner.h"

#include <QTest>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace vazere;
using namespace vazere::test;

namespace {

// Stands for a count that cannot be known in the qint64 data columns, which have no empty value of
// their own.
constexpr qint64 UNKNOWN = -1;

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty string.
std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the file's contents with exactly these bytes, creating the file if it is absent.
void write_bytes(const std::string& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Resolves links, "." and ".." the same way locate reports work trees, and throws if the path does
// not exist.
std::string real_path(const std::string& path) {
    return std::filesystem::canonical(path).string();
}

qint64 as_column(const std::optional<std::uint64_t>& count) {
    return count ? static_cast<qint64>(*count) : UNKNOWN;
}

// A repository "repo" with rules and settings of assistants, a sibling whose name sorts right
// before and after ".cursor/", and an ignored node_modules.
const char* const REPO =
    "git init -q repo\n"
    "mkdir -p repo/.cursor/rules repo/.claude repo/.cursor.bak repo/.cursor0 repo/node_modules\n"
    "touch repo/.cursor/rules/a.mdc repo/.cursor/rules/b.mdc repo/.cursor/mcp.json\n"
    "touch repo/.claude/settings.json repo/.claude/settings.local.json\n"
    "touch repo/.cursor.bak/x repo/.cursor0/x repo/node_modules/m.js repo/main.c\n"
    "printf 'node_modules/\\n.claude/settings.local.json\\n' > repo/.gitignore\n"
    "git -C repo add -A\n";

// Appends more shell lines to REPO's script, which ends with everything staged but nothing
// committed.
QString repo_with(const char* more) {
    return QString::fromLatin1(REPO) + QString::fromLatin1(more);
}

// REPO committed, then written as a split index whose shared index holds everything; later
// changes go into the split index, however many.
QString split_repo_with(const char* more) {
    return repo_with("git -C repo commit -qm x\n"
                     "git -C repo config splitIndex.maxPercentChange 100\n"
                     "git -C repo update-index --split-index\n") +
           QString::fromLatin1(more);
}

// It is the same script, but the repository is created with SHA-256 object names, so names in the
// index are 32 bytes rather than 20.
QString sha256_repo_with(const char* more) {
    return QString::fromLatin1(REPO).replace(QStringLiteral("git init -q repo"),
                                             QStringLiteral("git init -q --object-format=sha256 repo")) +
           QString::fromLatin1(more);
}

// A sparse index of cone mode: "a" and ".claude/keep" checked out, "b/" and ".claude/other/"
// each one entry.
const char* const SPARSE =
    "git init -q repo\n"
    "mkdir -p repo/a/.claude repo/b/.claude repo/.claude/keep repo/.claude/other\n"
    "touch repo/a/.claude/1 repo/b/.claude/2 repo/.claude/keep/k repo/.claude/other/o\n"
    "git -C repo add -A\n"
    "git -C repo commit -qm x\n"
    "git -C repo sparse-checkout init --cone --sparse-index\n"
    "git -C repo sparse-checkout set a .claude/keep\n"
    "mkdir -p repo/b/.claude\n";

// The counts of the index at `index_path` of the Git directory `git_dir` for ".cursor" and ".claude".
std::optional<std::pair<std::uint64_t, std::uint64_t>> cursor_and_claude(const std::string& git_dir,
                                                                         const std::string& index_path) {
    // O_PATH opens the Git directory only as an anchor for lookups relative to it, such as a
    // shared index, without reading it.
    const UniqueFd dir(::open(git_dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    const UniqueFd index(::open(index_path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat status {};
    if (!dir || !index || ::fstat(index.get(), &status) != 0) {
        fail("cannot open " + index_path);
    }
    // 20 is the name size that object_name_size gives for a SHA-1 repository, and every repository
    // read here is SHA-1; the index length comes from fstat.
    const TrackedFiles files =
        read_tracked_files(dir.get(), index.get(), static_cast<std::uint64_t>(status.st_size), 20,
                           CountedFolders::first_find_below(""), 1 << 20);
    // No counts at all means the index could not be read.
    if (!files.counts) {
        return std::nullopt;
    }
    const auto cursor = files.counts->inside(".cursor");
    const auto claude = files.counts->inside(".claude");
    // These repositories have no sparse directory entries, so a readable index must know the
    // counts of both folders.
    if (!cursor || !claude) {
        fail("a readable index of no sparse directory with unknown counts");
    }
    return std::pair{*cursor, *claude};
}

} // namespace

class TestGitTrackedFiles : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void counts_tracked_files_data();
    void counts_tracked_files();
    void each_index_read_once_per_finder();
    void one_reading_for_every_find_of_a_scan_data();
    void one_reading_for_every_find_of_a_scan();
    void hard_linked_index_read_once();
    void unknown_when_the_file_system_gives_up_data();
    void unknown_when_the_file_system_gives_up();
    void folders_beyond_the_budget_are_unknown();
    void object_format_from_configuration_data();
    void object_format_from_configuration();
    void cut_index_never_read_past_its_end_data();
    void cut_index_never_read_past_its_end();
};

void TestGitTrackedFiles::counts_tracked_files_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QByteArray>("find");
    QTest::addColumn<qint64>("tracked"); // UNKNOWN: cannot be known

    const QString repo = QString::fromLatin1(REPO);
    // .cursor holds mcp.json and rules/a.mdc and b.mdc, making 3. .cursor.bak/x and .cursor0/x
    // share the prefix ".cursor" and sort just before and after ".cursor/", since '.' < '/' < '0',
    // so a count by prefix without the slash would take them in too.
    QTest::addRow("tracked .cursor/rules") << repo << QByteArray("repo/.cursor") << qint64{3};
    QTest::addRow("the rules folder alone") << repo << QByteArray("repo/.cursor/rules") << qint64{2};
    // .gitignore keeps settings.local.json out of the index, leaving settings.json as the only
    // tracked file.
    QTest::addRow(".claude/settings.json, the local one ignored")
        << repo << QByteArray("repo/.claude") << qint64{1};
    // node_modules is ignored as a whole, so nothing below it is tracked, and the count is a known
    // 0.
    QTest::addRow("nothing tracked") << repo << QByteArray("repo/node_modules") << qint64{0};
    QTest::addRow("committed, format 2")
        << repo + QStringLiteral("git -C repo commit -qm x\n") << QByteArray("repo/.cursor") << qint64{3};
    // An intent-to-add entry carries the extended flags of format 3.
    QTest::addRow("format 3") << repo + QStringLiteral("touch repo/.cursor/new.mdc\n"
                                                       "git -C repo add -N .cursor/new.mdc\n"
                                                       "git -C repo update-index --index-version 3\n")
                              << QByteArray("repo/.cursor") << qint64{4};
    QTest::addRow("format 4") << repo + QStringLiteral("git -C repo update-index --index-version 4\n")
                              << QByteArray("repo/.cursor") << qint64{3};
    QTest::addRow("format 4, a path after a longer one")
        << repo + QStringLiteral("git -C repo update-index --index-version 4\n") << QByteArray("repo/.claude")
        << qint64{1};
    // The inner repository is a work tree of its own, so its own index is read, giving a.md and
    // b.md.
    QTest::addRow("nested work tree: the inner index counts")
        << repo + QStringLiteral(
                      "git init -q repo/vendor/lib\n"
                      "mkdir -p repo/vendor/lib/.claude/commands\n"
                      "touch repo/vendor/lib/.claude/commands/a.md repo/vendor/lib/.claude/commands/b.md\n"
                      "git -C repo/vendor/lib add -A\n")
        << QByteArray("repo/vendor/lib/.claude") << qint64{2};
    // The outer index never added the inner repository's files, so repo/.cursor stays at 3.
    QTest::addRow("nested work tree: the outer index counts")
        << repo + QStringLiteral("git init -q repo/vendor/lib\n"
                                 "mkdir -p repo/vendor/lib/.cursor\n"
                                 "touch repo/vendor/lib/.cursor/a\n"
                                 "git -C repo/vendor/lib add -A\n")
        << QByteArray("repo/.cursor") << qint64{3};
    // worktree add runs inside repo, so ../linked is a sibling of repo; the linked tree's own
    // index gains c.mdc, making 4.
    QTest::addRow("linked work tree") << repo + QStringLiteral("git -C repo commit -qm x\n"
                                                               "git -C repo worktree add -q ../linked\n"
                                                               "touch linked/.cursor/rules/c.mdc\n"
                                                               "git -C linked add -A\n")
                                      << QByteArray("linked/.cursor") << qint64{4};
    QTest::addRow(".git a link to the Git directory")
        << repo + QStringLiteral("mv repo/.git gitdir\nln -s ../gitdir repo/.git\n")
        << QByteArray("repo/.cursor") << qint64{3};
    // A fresh repository has no index file yet, and that reads as nothing tracked, 0, not as
    // unknown.
    QTest::addRow("no index yet") << QStringLiteral(
                                         "git init -q repo\nmkdir -p repo/.cursor\ntouch repo/.cursor/a\n")
                                  << QByteArray("repo/.cursor") << qint64{0};
    // This row and the five after it damage the index or the way to it, and each must give unknown
    // rather than a count.
    QTest::addRow("truncated index") << repo + QStringLiteral("truncate -s 150 repo/.git/index\n")
                                     << QByteArray("repo/.cursor") << UNKNOWN;
    QTest::addRow("index of another format")
        << repo +
               QStringLiteral(
                   "printf 'DIRC\\0\\0\\0\\5\\0\\0\\0\\1' | dd of=repo/.git/index conv=notrunc 2>/dev/null\n")
        << QByteArray("repo/.cursor") << UNKNOWN;
    QTest::addRow("more entries than the index holds")
        << repo + QStringLiteral(
                      "printf '\\377\\377\\377\\377' | dd of=repo/.git/index bs=1 seek=8 conv=notrunc "
                      "2>/dev/null\n")
        << QByteArray("repo/.cursor") << UNKNOWN;
    QTest::addRow("garbage") << repo + QStringLiteral("head -c 4096 /dev/zero > repo/.git/index\n")
                             << QByteArray("repo/.cursor") << UNKNOWN;
    QTest::addRow("index a directory") << repo + QStringLiteral("rm repo/.git/index\nmkdir repo/.git/index\n")
                                       << QByteArray("repo/.cursor") << UNKNOWN;
    // The .git file still marks a work tree, which counts_tracked_files requires, but the Git
    // directory it names does not exist.
    QTest::addRow("gitdir file naming nothing")
        << repo + QStringLiteral("rm -r repo/.git\necho 'gitdir: nowhere' > repo/.git\n")
        << QByteArray("repo/.cursor") << UNKNOWN;

    // The merge conflicts on settings.json, and the last line asserts three unmerged stages, yet
    // the path counts as one tracked file.
    QTest::addRow("a conflict's stages count once")
        << repo_with("git -C repo commit -qm x\n"
                     "git -C repo checkout -qb other\n"
                     "echo b > repo/.claude/settings.json\n"
                     "git -C repo commit -qam b\n"
                     "git -C repo checkout -q -\n"
                     "echo c > repo/.claude/settings.json\n"
                     "git -C repo commit -qam c\n"
                     "git -C repo merge -q other >/dev/null 2>&1 || true\n"
                     "test \"$(git -C repo ls-files -u | wc -l)\" = 3\n")
        << QByteArray("repo/.claude") << qint64{1};
    // protocol.file.allow=always lets submodule add clone from the local path. The last line
    // asserts that the submodule's .git is a file, so its Git directory lies elsewhere, and its
    // index gives a and b.
    QTest::addRow("submodule")
        << repo_with(
               "git init -q lib\n"
               "mkdir -p lib/.claude\n"
               "touch lib/.claude/a lib/.claude/b\n"
               "git -C lib add -A\n"
               "git -C lib commit -qm l\n"
               "git -C repo -c protocol.file.allow=always submodule add -q ../lib vendor/lib 2>/dev/null\n"
               "test -f repo/vendor/lib/.git\n")
        << QByteArray("repo/vendor/lib/.claude") << qint64{2};

    QTest::addRow("split index: all in the shared index")
        << split_repo_with("") << QByteArray("repo/.cursor") << qint64{3};
    QTest::addRow("split index: a file added since")
        << split_repo_with("touch repo/.cursor/new.mdc\ngit -C repo add .cursor/new.mdc\n")
        << QByteArray("repo/.cursor") << qint64{4};
    // mcp.json, removed in the split index, hides its entry in the shared index, leaving 2.
    QTest::addRow("split index: a file removed since")
        << split_repo_with("git -C repo rm -q --cached .cursor/mcp.json\n") << QByteArray("repo/.cursor")
        << qint64{2};
    // A changed entry replaces its shared one rather than adding a second, so the count stays 3.
    QTest::addRow("split index: a file changed since")
        << split_repo_with("echo x > repo/.cursor/mcp.json\ngit -C repo add .cursor/mcp.json\n")
        << QByteArray("repo/.cursor") << qint64{3};
    // .cursor gains c.mdc, loses mcp.json and has a.mdc replaced, so a, b and c make 3; more.json
    // counts toward .claude only.
    QTest::addRow("split index: added, removed and changed")
        << split_repo_with("touch repo/.claude/more.json repo/.cursor/rules/c.mdc\n"
                           "echo x > repo/.cursor/rules/a.mdc\n"
                           "git -C repo rm -q --cached .cursor/mcp.json\n"
                           "git -C repo add .claude/more.json .cursor/rules\n")
        << QByteArray("repo/.cursor") << qint64{3};
    // The index is split again after switching to format 4, then new.mdc is added and mcp.json
    // changed, making 4.
    QTest::addRow("split index: format 4")
        << split_repo_with("git -C repo update-index --index-version 4\n"
                           "git -C repo update-index --split-index\n"
                           "touch repo/.cursor/new.mdc\necho x > repo/.cursor/mcp.json\n"
                           "git -C repo add .cursor\n")
        << QByteArray("repo/.cursor") << qint64{4};
    // The last line asserts that the linked tree's shared index lies in its own directory below
    // repo/.git/worktrees.
    QTest::addRow("split index of a linked work tree")
        << split_repo_with("git -C repo worktree add -q ../linked\n"
                           "git -C linked config splitIndex.maxPercentChange 100\n"
                           "git -C linked update-index --split-index\n"
                           "touch linked/.cursor/rules/c.mdc\n"
                           "git -C linked add -A\n"
                           "ls repo/.git/worktrees/linked/sharedindex.* >/dev/null\n")
        << QByteArray("linked/.cursor") << qint64{4};
    // With the shared index gone, the entries it held cannot be known.
    QTest::addRow("split index without its shared index")
        << split_repo_with("rm repo/.git/sharedindex.*\n") << QByteArray("repo/.cursor") << UNKNOWN;
    // The shared index keeps its length, but its last 20 bytes are overwritten with zeros.
    QTest::addRow("split index whose shared index is another")
        << split_repo_with("shared=$(ls repo/.git/sharedindex.*)\n"
                           "truncate -s -20 \"$shared\"\nhead -c 20 /dev/zero >> \"$shared\"\n")
        << QByteArray("repo/.cursor") << UNKNOWN;

    QTest::addRow("SHA-256") << sha256_repo_with("") << QByteArray("repo/.cursor") << qint64{3};
    QTest::addRow("SHA-256, format 4") << sha256_repo_with("git -C repo update-index --index-version 4\n")
                                       << QByteArray("repo/.claude") << qint64{1};
    QTest::addRow("SHA-256, linked work tree") << sha256_repo_with("git -C repo commit -qm x\n"
                                                                   "git -C repo worktree add -q ../linked\n"
                                                                   "touch linked/.cursor/rules/c.mdc\n"
                                                                   "git -C linked add -A\n")
                                               << QByteArray("linked/.cursor") << qint64{4};
    // A SHA-256 repository with a split index from which mcp.json was removed gives 2.
    QTest::addRow("SHA-256, split index")
        << sha256_repo_with("git -C repo commit -qm x\n"
                            "git -C repo config splitIndex.maxPercentChange 100\n"
                            "git -C repo update-index --split-index\n"
                            "git -C repo rm -q --cached .cursor/mcp.json\n")
        << QByteArray("repo/.cursor") << qint64{2};
    // An object format Git does not know leaves the size of index entries unknown, so no count can
    // be given.
    QTest::addRow("an object format Git does not know")
        << repo_with("printf '[extensions]\\n\\tobjectFormat = sha3\\n' >> repo/.git/config\n")
        << QByteArray("repo/.cursor") << UNKNOWN;
    // An unclosed section header makes the configuration unreadable, and the object format with
    // it.
    QTest::addRow("a configuration Git cannot read")
        << repo_with("printf '[core\\n' >> repo/.git/config\n") << QByteArray("repo/.cursor") << UNKNOWN;

    // SPARSE's last line remakes repo/b/.claude, which the sparse checkout removed, so the find
    // exists on disk. a/.claude lies inside the cone and holds 1.
    QTest::addRow("sparse index: inside the cone")
        << QString::fromLatin1(SPARSE) << QByteArray("repo/a/.claude") << qint64{1};
    // b/.claude lies below the single entry b/, which hides how many files it holds.
    QTest::addRow("sparse index: below a sparse directory")
        << QString::fromLatin1(SPARSE) << QByteArray("repo/b/.claude") << UNKNOWN;
    // .claude holds keep/k plus the sparse entry .claude/other/, whose file count is hidden.
    QTest::addRow("sparse index: a sparse directory inside")
        << QString::fromLatin1(SPARSE) << QByteArray("repo/.claude") << UNKNOWN;
    // Narrowing the cone to a alone turns .claude itself into one sparse entry; mkdir remakes the
    // folder on disk.
    QTest::addRow("sparse index: the find a sparse directory")
        << QString::fromLatin1(SPARSE) +
               QStringLiteral("git -C repo sparse-checkout set a\nmkdir -p repo/.claude\n")
        << QByteArray("repo/.claude") << UNKNOWN;

    // The grep asserts that the commit wrote a TREE extension. Lowering its first letter makes it
    // an extension a reader must understand before it can use the index.
    QTest::addRow("an extension Git must understand and does not")
        << repo_with("git -C repo commit -qm x\n"
                     "grep -q TREE repo/.git/index\n"
                     "perl -pi -e 's/TREE/tREE/' repo/.git/index\n")
        << QByteArray("repo/.cursor") << UNKNOWN;
    // 1,073,741,825 bytes is one byte past 1 GiB, and truncate pads the file out with zeros.
    QTest::addRow("an index larger than any real one")
        << repo_with("truncate -s 1073741825 repo/.git/index\n") << QByteArray("repo/.cursor") << UNKNOWN;
}

void TestGitTrackedFiles::counts_tracked_files() {
    QFETCH(QString, script);
    QFETCH(QByteArray, find);
    QFETCH(qint64, tracked);
    TempDir tmp;
    run_shell(tmp.path(), script);

    PlaceFinder places("");
    FindFacts facts;
    places.locate(tmp / find.toStdString(), facts);
    // Every row, unknown ones included, must still find its work tree; only the count may be
    // unknown.
    QVERIFY(facts.git_work_tree.has_value());
    QCOMPARE(as_column(facts.git_tracked_files), tracked);
    if (tracked != UNKNOWN) {
        const std::string work_tree = *facts.git_work_tree;
        // work_tree is a real path, so the find's path is resolved too before the work tree and
        // its slash are cut off; git_tracked_count then asks Git about the same folder.
        const std::string relative = real_path(tmp / find.toStdString()).substr(work_tree.size() + 1);
        QCOMPARE(as_column(git_tracked_count(work_tree, relative)), tracked);
    }
}

void TestGitTrackedFiles::each_index_read_once_per_finder() {
    TempDir tmp;
    run_shell(tmp.path(), QString::fromLatin1(REPO));
    PlaceFinder places("");
    FindFacts before;
    places.locate(tmp / "repo/.cursor", before);
    QCOMPARE(before.git_tracked_files, std::optional<std::uint64_t>{3});

    // What it read stands for the rest of its scan; a new scan reads the index anew.
    run_shell(tmp.path(), QStringLiteral("touch repo/.cursor/late\ngit -C repo add -A\n"));
    FindFacts same_scan;
    places.locate(tmp / "repo/.cursor", same_scan);
    QCOMPARE(same_scan.git_tracked_files, std::optional<std::uint64_t>{3});
    PlaceFinder next_scan("");
    FindFacts fresh;
    next_scan.locate(tmp / "repo/.cursor", fresh);
    QCOMPARE(fresh.git_tracked_files, std::optional<std::uint64_t>{4});
}

void TestGitTrackedFiles::one_reading_for_every_find_of_a_scan_data() {
    QTest::addColumn<QByteArray>("start");
    QTest::addRow("above the work tree") << QByteArray(".");
    QTest::addRow("its top") << QByteArray("repo");
    QTest::addRow("a folder inside") << QByteArray("repo/src");
    QTest::addRow("a match, with matches below") << QByteArray("repo/node_modules");
}

// Wherever a scan starts, each of its finds is counted from the one reading of the index, and
// each count is Git's.
void TestGitTrackedFiles::one_reading_for_every_find_of_a_scan() {
    QFETCH(QByteArray, start);
    TempDir tmp;
    // -f overrides the node_modules/ ignore rule, which matches at every depth, so the finds below
    // node_modules and src all get counts above zero.
    run_shell(tmp.path(),
              repo_with("mkdir -p repo/node_modules/pkg/node_modules repo/node_modules/pkg/.claude\n"
                        "mkdir -p repo/src/.cursor repo/src/lib/node_modules\n"
                        "touch repo/node_modules/pkg/node_modules/i.js repo/node_modules/pkg/.claude/s\n"
                        "touch repo/src/.cursor/r repo/src/.cursor/q repo/src/lib/node_modules/n.js\n"
                        "git -C repo add -f node_modules src\n"));
    const std::string start_path = real_path(tmp / start.toStdString());
    const std::string work_tree = real_path(tmp / "repo");
    // The scan itself fills each find's git_tracked_files. That count is compared with Git's, and
    // then with the count from a separate finder.
    const ResidueMap found = VazereScanner().find_residues(start_path, {});
    QVERIFY(!found.empty());
    // This finder is given the scan's start, and across all of its locate calls it must read the
    // index only once.
    PlaceFinder places("", start_path);
    for (const ResidueItem& find : found.all()) {
        // Every find lies below the real work tree, so cutting off its length plus the slash gives
        // the path Git expects.
        const std::string relative = find.path.substr(work_tree.size() + 1);
        const std::optional<std::uint64_t> git = git_tracked_count(work_tree, relative);
        QVERIFY(git.has_value());
        QCOMPARE(find.facts.git_tracked_files, git);
        FindFacts facts;
        places.locate(find.path, facts);
        QCOMPARE(facts.git_tracked_files, git);
    }
    QCOMPARE(places.indexes_read(), std::size_t{1});
}

// Work trees whose index is one file, hard-linked, cost one reading of it.
void TestGitTrackedFiles::hard_linked_index_read_once() {
    TempDir tmp;
    // cp -a copies the whole repository three times, and ln -f then replaces each copy's index
    // with a hard link to repo's, so four work trees share one index inode.
    run_shell(tmp.path(), repo_with("for copy in b c d; do\n"
                                    "  cp -a repo $copy\n"
                                    "  ln -f repo/.git/index $copy/.git/index\n"
                                    "done\n"));
    PlaceFinder places("", real_path(tmp.path()));
    for (const char* tree : {"repo", "b", "c", "d"}) {
        FindFacts facts;
        places.locate(tmp / tree + "/.cursor", facts);
        QCOMPARE(facts.git_tracked_files, std::optional<std::uint64_t>{3});
    }
    // Four locate calls, each in a different work tree, still cost one reading.
    QCOMPARE(places.indexes_read(), std::size_t{1});
}

void TestGitTrackedFiles::unknown_when_the_file_system_gives_up_data() {
    QTest::addColumn<QString>("operation");
    QTest::addRow("opening the index") << QStringLiteral("open");
    QTest::addRow("reading it") << QStringLiteral("read");
}

// An index on a file system that gave up (a network mount past its time-out, a FUSE file system in
// trouble) is unknown, not empty.
void TestGitTrackedFiles::unknown_when_the_file_system_gives_up() {
    QFETCH(QString, operation);
    // FUSE is needed to make the index fail on demand; without it the case is skipped.
    if (const auto reason = fuse_unavailable_reason()) {
        QSKIP(reason->c_str());
    }
    StallMount mount;
    run_shell(mount.backing(), QString::fromLatin1(REPO));
    // From here on, the operation the row chose fails for the index through the mount.
    mount.fail(operation.toStdString(), "repo/.git/index");
    PlaceFinder places("");
    FindFacts facts;
    places.locate(mount.mount_point() + "/repo/.cursor", facts);
    // The work tree is still found through its .git directory; only the count is lost, and it must
    // be unknown, not 0.
    QCOMPARE(facts.git_work_tree, std::optional<std::string>(mount.mount_point() + "/repo"));
    QCOMPARE(facts.git_tracked_files, std::nullopt);
    // Once the mount is released, a new finder reads the index normally and gets 3, so the earlier
    // unknown is not carried over to it.
    mount.release();
    PlaceFinder next_scan("");
    next_scan.locate(mount.mount_point() + "/repo/.cursor", facts);
    QCOMPARE(facts.git_tracked_files, std::optional<std::uint64_t>{3});
}

// Counts held beyond the budget are given up in index order: those kept stay exact, those after
// are unknown, and a folder holding nothing before them is still known to hold nothing.
void TestGitTrackedFiles::folders_beyond_the_budget_are_unknown() {
    // The budget is 4096, and memory() must stay within it however many folders are added.
    TrackedCounts counts(CountedFolders::first_find_below(""), 4096);
    char path[64];
    // %04d keeps the names in byte order, p0000 to p0999, which is the order add requires.
    for (int folder = 0; folder < 1000; ++folder) {
        for (const char* file : {"a", "b"}) {
            std::snprintf(path, sizeof path, "p%04d/.claude/%s", folder, file);
            QVERIFY(counts.add(path, false));
        }
    }
    QVERIFY(counts.memory() <= 4096);
    QCOMPARE(counts.inside("p0000/.claude"), std::optional<std::uint64_t>{2});
    QCOMPARE(counts.inside("p0000/.cursor"), std::optional<std::uint64_t>{0});
    QCOMPARE(counts.inside("p0999/.claude"), std::nullopt);
    QCOMPARE(counts.inside("p0999/.cursor"), std::nullopt);
    std::size_t kept = 0;
    for (int folder = 0; folder < 1000; ++folder) {
        std::snprintf(path, sizeof path, "p%04d/.claude", folder);
        const auto count = counts.inside(path);
        // A known count must be exactly 2 and may only follow known ones, so the known folders
        // form one unbroken run from p0000.
        QVERIFY(count == std::nullopt || (count == 2u && kept == static_cast<std::size_t>(folder)));
        kept += count ? 1u : 0u;
    }
    // Some folders fit the budget and some do not: more than 10 are known, but fewer than all
    // 1000.
    QVERIFY(kept > 10 && kept < 1000);
    // Out of order is no index Git wrote.
    QVERIFY(!counts.add("p0000/.claude/c", false));
}

void TestGitTrackedFiles::object_format_from_configuration_data() {
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<qint64>("hash_size"); // UNKNOWN: Git would not read the repository
    // With no object format named, the repository is SHA-1 and names are 20 bytes; sha256 gives
    // 32.
    QTest::addRow("none") << QByteArray("[core]\n\trepositoryformatversion = 0\n") << qint64{20};
    QTest::addRow("sha1") << QByteArray("[extensions]\n\tobjectformat = sha1\n") << qint64{20};
    QTest::addRow("sha256") << QByteArray("[core]\n\tbare = false\n[extensions]\n\tobjectformat = sha256\n")
                            << qint64{32};
    QTest::addRow("names in any case, the value quoted")
        << QByteArray("[Extensions]\r\n  ObjectFormat = \"sha256\"  # SHA-2\r\n") << qint64{32};
    QTest::addRow("on the section's line") << QByteArray("[extensions] objectformat=sha256") << qint64{32};
    QTest::addRow("a continued line")
        << QByteArray("[extensions]\nobjectformat = sha\\\n256\n") << qint64{32};
    QTest::addRow("the last one counts")
        << QByteArray("[extensions]\nobjectformat = sha256\n[extensions]\nobjectformat = sha1\n")
        << qint64{20};
    // A subsection makes the name a different variable, so the default of 20 stays.
    QTest::addRow("in a subsection: another variable")
        << QByteArray("[extensions \"x\"]\n\tobjectformat = sha256\n") << qint64{20};
    QTest::addRow("commented out") << QByteArray("[extensions]\n; objectformat = sha256\n") << qint64{20};
    QTest::addRow("another format") << QByteArray("[extensions]\nobjectformat = sha3\n") << UNKNOWN;
    QTest::addRow("no value") << QByteArray("[extensions]\nobjectformat\n") << UNKNOWN;
    QTest::addRow("a section never closed") << QByteArray("[extensions\nobjectformat = sha256\n") << UNKNOWN;
    QTest::addRow("a quote never closed") << QByteArray("[extensions]\nobjectformat = \"sha256\n") << UNKNOWN;
    // A bad escape, even in an unrelated section, makes the whole file unreadable, and the object
    // format unknown with it.
    QTest::addRow("an escape Git rejects") << QByteArray("[core]\nx = a\\qb\n") << UNKNOWN;
}

void TestGitTrackedFiles::object_format_from_configuration() {
    QFETCH(QByteArray, config);
    QFETCH(qint64, hash_size);
    const std::optional<std::size_t> size =
        object_name_size(std::string_view(config.data(), static_cast<std::size_t>(config.size())));
    QCOMPARE(size ? static_cast<qint64>(*size) : UNKNOWN, hash_size);
}

void TestGitTrackedFiles::cut_index_never_read_past_its_end_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("cut"); // the file cut short, below "repo/.git"
    const QString committed = repo_with("git -C repo commit -qm x\n");
    const QString index = QStringLiteral("index");
    QTest::addRow("format 2") << committed << index;
    QTest::addRow("format 3") << committed + QStringLiteral("git -C repo update-index --index-version 3\n")
                              << index;
    QTest::addRow("format 4") << committed + QStringLiteral("git -C repo update-index --index-version 4\n")
                              << index;
    // After the split, new.mdc is added, mcp.json changed and a.mdc removed, leaving .cursor with
    // mcp.json, b.mdc and new.mdc, which is 3. The cp keeps an intact copy of the shared index
    // under the name shared.
    const QString split = split_repo_with("touch repo/.cursor/new.mdc\n"
                                          "echo x > repo/.cursor/mcp.json\n"
                                          "git -C repo add .cursor\n"
                                          "git -C repo rm -q --cached .cursor/rules/a.mdc\n"
                                          "cp repo/.git/sharedindex.* repo/.git/shared\n");
    QTest::addRow("split index") << split << index;
    QTest::addRow("its shared index") << split << QStringLiteral("shared");
}

// Every length short of the whole gives either nothing or, where only extensions were cut, the
// whole counts.
void TestGitTrackedFiles::cut_index_never_read_past_its_end() {
    QFETCH(QString, script);
    QFETCH(QString, cut);
    TempDir tmp;
    run_shell(tmp.path(), script);
    const std::string git_dir = tmp / "repo/.git";
    const auto whole_counts = cursor_and_claude(git_dir, git_dir + "/index");
    // The uncut files must give 3 for .cursor and 1 for .claude before any cut is tried.
    QCOMPARE(whole_counts, (std::optional<std::pair<std::uint64_t, std::uint64_t>>{{3, 1}}));

    // The shared index is cut under its own name, the split index in a file of its own.
    std::string whole_path = git_dir + "/index";
    std::string cut_path = git_dir + "/cut";
    // For the index rows, the cut copy in the file named cut is what gets read, while index itself
    // stays whole.
    std::string index_path = cut_path;
    // The shared index's file is found by its "sharedindex." prefix. Its bytes come from the
    // intact copy shared, and the untouched split index is the one read, so it reaches the cut
    // file through the name it refers to.
    if (cut == QStringLiteral("shared")) {
        for (const auto& entry : std::filesystem::directory_iterator(git_dir)) {
            if (entry.path().filename().string().starts_with("sharedindex.")) {
                cut_path = entry.path().string();
            }
        }
        whole_path = git_dir + "/shared";
        index_path = git_dir + "/index";
    }
    const std::string whole = read_bytes(whole_path);
    // Every length from 0 up to one byte short of the whole is written and read afresh, and each
    // must give either no counts or exactly the whole ones.
    for (std::size_t length = 0; length < whole.size(); ++length) {
        write_bytes(cut_path, std::string_view(whole).substr(0, length));
        const auto counts = cursor_and_claude(git_dir, index_path);
        QVERIFY2(!counts || counts == whole_counts, qPrintable(QStringLiteral("cut at %1").arg(length)));
    }
}

QTEST_GUILESS_MAIN(TestGitTrackedFiles)
#include "test_git_tracked_files.moc"
