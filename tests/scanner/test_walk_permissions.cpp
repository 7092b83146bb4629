#include "fixture_tree.h"
#include "vazere_scanner.h"
#include "walk_support.h"

#include <QtTest>
#include <sys/stat.h>

using namespace vazere;
using namespace vazere::test;

// The walk as a user without privileges: directories that cannot be listed or searched.
class TestWalkPermissions : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void unreadable_and_unsearchable_directories_data();
    void unreadable_and_unsearchable_directories();
    void start_that_cannot_be_listed();
};

void TestWalkPermissions::unreadable_and_unsearchable_directories_data() {
    QTest::addColumn<unsigned>("threads");
    QTest::addRow("one thread") << 1u;
    QTest::addRow("four threads") << 4u;
}

void TestWalkPermissions::unreadable_and_unsearchable_directories() {
    QFETCH(unsigned, threads);
    const TempDir root;
    const std::string start = root / "start";
    // Cannot be listed: skipped with everything below it.
    make_file(start + "/locked/.claude/f", 1);
    make_file(start + "/locked/sub/.cursor/f", 2);
    // Listed but not searchable: its names are tested, a find cannot be opened to be measured
    // and counts 0, and nothing below it can be entered.
    make_file(start + "/noexec/.gemini/f", 4);
    make_file(start + "/noexec/sub/.cline/f", 8);
    // Inside a find, unreadable parts count nothing and the rest is still counted.
    make_file(start + "/app/node_modules/a", 16);
    make_file(start + "/app/node_modules/hidden/b", 32);
    make_file(start + "/app/node_modules/opaque/c", 64);
    make_file(start + "/app/node_modules/z/d", 128);
    make_file(start + "/open/.openai/f", 256);
    QVERIFY(::chmod((start + "/locked").c_str(), 0) == 0);
    QVERIFY(::chmod((start + "/noexec").c_str(), 0644) == 0);
    QVERIFY(::chmod((start + "/app/node_modules/hidden").c_str(), 0) == 0);
    QVERIFY(::chmod((start + "/app/node_modules/opaque").c_str(), 0644) == 0);

    const auto output = run_unprivileged([&] { return encode_finds(scan_finds(start, threads)); });
    if (!output) {
        QSKIP("cannot drop privileges here");
    }
    QCOMPARE(decode_finds(*output), (std::vector<Find>{{"Node Modules", start + "/app/node_modules", 144},
                                                       {"Gemini", start + "/noexec/.gemini", 0},
                                                       {"Other Tools", start + "/open/.openai", 256}}));

    // Root reads everything.
    QCOMPARE(scan_finds(start, threads).size(), std::size_t{6});
}

void TestWalkPermissions::start_that_cannot_be_listed() {
    const TempDir root;
    make_file(root / "start/.claude/f", 1);
    QVERIFY(::chmod((root / "start").c_str(), 0311) == 0);
    const auto output = run_unprivileged([&] {
        const ResidueMap map = collect(root / "start");
        return map.empty() ? std::string("nothing found") : encode_finds(finds_of(map));
    });
    if (!output) {
        QSKIP("cannot drop privileges here");
    }
    QCOMPARE(*output, std::string("nothing found"));
}

QTEST_GUILESS_MAIN(TestWalkPermissions)
#include "test_walk_permissions.moc"
