// How many files of a find the index of its Git work tree tracks, read from indexes that the real
// `git` wrote: formats 2, 3 and 4, linked work trees, nested ones, and damaged indexes.

#include "find_place.h"
#include "fixture_tree.h"
#include "git_fixture.h"
#include "git_index.h"

#include <QTest>
#include <fstream>
#include <iterator>

using namespace vazere;
using namespace vazere::test;

namespace {

std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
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

} // namespace

class TestGitTrackedFiles : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void counts_tracked_files_data();
    void counts_tracked_files();
    void each_index_read_once_per_finder();
    void truncated_index_never_read_past_its_end_data();
    void truncated_index_never_read_past_its_end();
};

void TestGitTrackedFiles::counts_tracked_files_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QByteArray>("find");
    QTest::addColumn<quint64>("tracked");

    const QString repo = QString::fromLatin1(REPO);
    QTest::addRow("tracked .cursor/rules") << repo << QByteArray("repo/.cursor") << quint64{3};
    QTest::addRow("the rules folder alone") << repo << QByteArray("repo/.cursor/rules") << quint64{2};
    QTest::addRow(".claude/settings.json, the local one ignored")
        << repo << QByteArray("repo/.claude") << quint64{1};
    QTest::addRow("nothing tracked") << repo << QByteArray("repo/node_modules") << quint64{0};
    QTest::addRow("committed, format 2")
        << repo + QStringLiteral("git -C repo commit -qm x\n") << QByteArray("repo/.cursor") << quint64{3};
    // An intent-to-add entry carries the extended flags of format 3.
    QTest::addRow("format 3") << repo + QStringLiteral("touch repo/.cursor/new.mdc\n"
                                                       "git -C repo add -N .cursor/new.mdc\n"
                                                       "git -C repo update-index --index-version 3\n")
                              << QByteArray("repo/.cursor") << quint64{4};
    QTest::addRow("format 4") << repo + QStringLiteral("git -C repo update-index --index-version 4\n")
                              << QByteArray("repo/.cursor") << quint64{3};
    QTest::addRow("format 4, a path after a longer one")
        << repo + QStringLiteral("git -C repo update-index --index-version 4\n") << QByteArray("repo/.claude")
        << quint64{1};
    QTest::addRow("nested work tree: the inner index counts")
        << repo + QStringLiteral(
                      "git init -q repo/vendor/lib\n"
                      "mkdir -p repo/vendor/lib/.claude/commands\n"
                      "touch repo/vendor/lib/.claude/commands/a.md repo/vendor/lib/.claude/commands/b.md\n"
                      "git -C repo/vendor/lib add -A\n")
        << QByteArray("repo/vendor/lib/.claude") << quint64{2};
    QTest::addRow("nested work tree: the outer index counts")
        << repo + QStringLiteral("git init -q repo/vendor/lib\n"
                                 "mkdir -p repo/vendor/lib/.cursor\n"
                                 "touch repo/vendor/lib/.cursor/a\n"
                                 "git -C repo/vendor/lib add -A\n")
        << QByteArray("repo/.cursor") << quint64{3};
    QTest::addRow("linked work tree") << repo + QStringLiteral("git -C repo commit -qm x\n"
                                                               "git -C repo worktree add -q ../linked\n"
                                                               "touch linked/.cursor/rules/c.mdc\n"
                                                               "git -C linked add -A\n")
                                      << QByteArray("linked/.cursor") << quint64{4};
    QTest::addRow(".git a link to the Git directory")
        << repo + QStringLiteral("mv repo/.git gitdir\nln -s ../gitdir repo/.git\n")
        << QByteArray("repo/.cursor") << quint64{3};
    QTest::addRow("no index yet") << QStringLiteral(
                                         "git init -q repo\nmkdir -p repo/.cursor\ntouch repo/.cursor/a\n")
                                  << QByteArray("repo/.cursor") << quint64{0};
    QTest::addRow("truncated index") << repo + QStringLiteral("truncate -s 150 repo/.git/index\n")
                                     << QByteArray("repo/.cursor") << quint64{0};
    QTest::addRow("index of another format")
        << repo +
               QStringLiteral(
                   "printf 'DIRC\\0\\0\\0\\5\\0\\0\\0\\1' | dd of=repo/.git/index conv=notrunc 2>/dev/null\n")
        << QByteArray("repo/.cursor") << quint64{0};
    QTest::addRow("more entries than the index holds")
        << repo + QStringLiteral(
                      "printf '\\377\\377\\377\\377' | dd of=repo/.git/index bs=1 seek=8 conv=notrunc "
                      "2>/dev/null\n")
        << QByteArray("repo/.cursor") << quint64{0};
    QTest::addRow("garbage") << repo + QStringLiteral("head -c 4096 /dev/zero > repo/.git/index\n")
                             << QByteArray("repo/.cursor") << quint64{0};
    QTest::addRow("index a directory") << repo + QStringLiteral("rm repo/.git/index\nmkdir repo/.git/index\n")
                                       << QByteArray("repo/.cursor") << quint64{0};
    QTest::addRow("gitdir file naming nothing")
        << repo + QStringLiteral("rm -r repo/.git\necho 'gitdir: nowhere' > repo/.git\n")
        << QByteArray("repo/.cursor") << quint64{0};
}

void TestGitTrackedFiles::counts_tracked_files() {
    QFETCH(QString, script);
    QFETCH(QByteArray, find);
    QFETCH(quint64, tracked);
    TempDir tmp;
    run_shell(tmp.path(), script);

    PlaceFinder places("");
    FindFacts facts;
    places.locate(tmp / find.toStdString(), facts);
    QVERIFY(facts.git_work_tree.has_value());
    QCOMPARE(facts.git_tracked_files, std::uint64_t{tracked});
}

void TestGitTrackedFiles::each_index_read_once_per_finder() {
    TempDir tmp;
    run_shell(tmp.path(), QString::fromLatin1(REPO));
    PlaceFinder places("");
    FindFacts before;
    places.locate(tmp / "repo/.cursor", before);
    QCOMPARE(before.git_tracked_files, std::uint64_t{3});

    // What it read stands for the rest of its scan; a new scan reads the index anew.
    run_shell(tmp.path(), QStringLiteral("touch repo/.cursor/late\ngit -C repo add -A\n"));
    FindFacts same_scan;
    places.locate(tmp / "repo/.cursor", same_scan);
    QCOMPARE(same_scan.git_tracked_files, std::uint64_t{3});
    PlaceFinder next_scan("");
    FindFacts fresh;
    next_scan.locate(tmp / "repo/.cursor", fresh);
    QCOMPARE(fresh.git_tracked_files, std::uint64_t{4});
}

void TestGitTrackedFiles::truncated_index_never_read_past_its_end_data() {
    QTest::addColumn<QString>("format");
    QTest::addRow("format 2") << QStringLiteral("2");
    QTest::addRow("format 3") << QStringLiteral("3");
    QTest::addRow("format 4") << QStringLiteral("4");
}

// Every length short of the whole gives either nothing or, where only extensions were cut, every path.
void TestGitTrackedFiles::truncated_index_never_read_past_its_end() {
    QFETCH(QString, format);
    TempDir tmp;
    run_shell(tmp.path(), QString::fromLatin1(REPO) +
                              QStringLiteral("git -C repo commit -qm x\n"
                                             "git -C repo update-index --index-version ") +
                              format + QLatin1Char('\n'));
    const std::string whole = read_bytes(tmp / "repo/.git/index");
    const std::vector<std::string> all = git_index_paths(whole);
    QCOMPARE(all, (std::vector<std::string>{".claude/settings.json", ".cursor.bak/x", ".cursor/mcp.json",
                                            ".cursor/rules/a.mdc", ".cursor/rules/b.mdc", ".cursor0/x",
                                            ".gitignore", "main.c"}));
    for (std::size_t length = 0; length < whole.size(); ++length) {
        // A copy of its own, so that a sanitizer sees a read past the cut.
        const std::string cut = whole.substr(0, length);
        const std::vector<std::string> paths = git_index_paths(cut);
        QVERIFY2(paths.empty() || paths == all, qPrintable(QStringLiteral("cut at %1").arg(length)));
    }
}

QTEST_GUILESS_MAIN(TestGitTrackedFiles)
#include "test_git_tracked_files.moc"
