/*
 * Checks is_pruned against a table of scan start, parent directory and entry name, with the skip
 * list taken from a default-constructed VazereScanner. Rows show that when the start is "/", a
 * top-level name is pruned if it begins with a listed name. Listed entries holding a slash match
 * as byte prefixes of the full path from the root. Deeper down, only an exact listed name counts.
 * Any other start prunes nothing, even "//" or "/." that name the same directory.
 */
#include "pruning.h"
#include "vazere_scanner.h"

#include <QtTest>

using vazere::is_pruned;

// The full-system pruning rule on its own: names and path prefixes, only for the start "/".
class TestPruning : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rule_data();
    void rule();
};

void TestPruning::rule_data() {
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<QByteArray>("parent");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("pruned");

    // Top level: the eight plain names, and every name that merely begins with one of them.
    QTest::addRow("/dev") << QByteArray("/") << QByteArray("/") << QByteArray("dev") << true;
    // Matching at the top level is by prefix: "devices" begins with "dev", so it is pruned, as are
    // runtime, system, tmpfs, rootfs, snapshots and .cached.
    QTest::addRow("/devices") << QByteArray("/") << QByteArray("/") << QByteArray("devices") << true;
    QTest::addRow("/run") << QByteArray("/") << QByteArray("/") << QByteArray("run") << true;
    QTest::addRow("/runtime") << QByteArray("/") << QByteArray("/") << QByteArray("runtime") << true;
    QTest::addRow("/sys") << QByteArray("/") << QByteArray("/") << QByteArray("sys") << true;
    QTest::addRow("/system") << QByteArray("/") << QByteArray("/") << QByteArray("system") << true;
    QTest::addRow("/tmp") << QByteArray("/") << QByteArray("/") << QByteArray("tmp") << true;
    QTest::addRow("/tmpfs") << QByteArray("/") << QByteArray("/") << QByteArray("tmpfs") << true;
    QTest::addRow("/proc") << QByteArray("/") << QByteArray("/") << QByteArray("proc") << true;
    QTest::addRow("/root") << QByteArray("/") << QByteArray("/") << QByteArray("root") << true;
    QTest::addRow("/rootfs") << QByteArray("/") << QByteArray("/") << QByteArray("rootfs") << true;
    QTest::addRow("/snap") << QByteArray("/") << QByteArray("/") << QByteArray("snap") << true;
    QTest::addRow("/snapshots") << QByteArray("/") << QByteArray("/") << QByteArray("snapshots") << true;
    QTest::addRow("/.cache") << QByteArray("/") << QByteArray("/") << QByteArray(".cache") << true;
    QTest::addRow("/.cached") << QByteArray("/") << QByteArray("/") << QByteArray(".cached") << true;
    // Names not on the list stay. "Dev" shows the match is case sensitive, and "variable" shows
    // that "var" alone is no top-level entry.
    QTest::addRow("/home") << QByteArray("/") << QByteArray("/") << QByteArray("home") << false;
    QTest::addRow("/var") << QByteArray("/") << QByteArray("/") << QByteArray("var") << false;
    QTest::addRow("/srv") << QByteArray("/") << QByteArray("/") << QByteArray("srv") << false;
    QTest::addRow("/Dev") << QByteArray("/") << QByteArray("/") << QByteArray("Dev") << false;
    QTest::addRow("/variable") << QByteArray("/") << QByteArray("/") << QByteArray("variable") << false;

    // The three entries with "/" act only as prefixes of a path from the root.
    QTest::addRow("/var/log") << QByteArray("/") << QByteArray("/var") << QByteArray("log") << true;
    // "logs" is pruned because "/var/log" is a prefix of "/var/logs" as plain bytes, not only at a
    // path boundary. The same holds for cache2 and docker-data.
    QTest::addRow("/var/logs") << QByteArray("/") << QByteArray("/var") << QByteArray("logs") << true;
    QTest::addRow("/var/cache") << QByteArray("/") << QByteArray("/var") << QByteArray("cache") << true;
    QTest::addRow("/var/cache2") << QByteArray("/") << QByteArray("/var") << QByteArray("cache2") << true;
    // "/var/lib" itself is kept, and so is "/var/spool"; only the deeper docker path under lib is
    // listed.
    QTest::addRow("/var/lib") << QByteArray("/") << QByteArray("/var") << QByteArray("lib") << false;
    QTest::addRow("/var/spool") << QByteArray("/") << QByteArray("/var") << QByteArray("spool") << false;
    QTest::addRow("/var/lib/docker") << QByteArray("/") << QByteArray("/var/lib") << QByteArray("docker")
                                     << true;
    QTest::addRow("/var/lib/docker-data")
        << QByteArray("/") << QByteArray("/var/lib") << QByteArray("docker-data") << true;
    QTest::addRow("/var/lib/containerd")
        << QByteArray("/") << QByteArray("/var/lib") << QByteArray("containerd") << false;
    QTest::addRow("/var/lib/docker/x")
        << QByteArray("/") << QByteArray("/var/lib/docker") << QByteArray("x") << true;
    // A slash entry must match from the root, so a var/log further down is not pruned.
    QTest::addRow("/home/var/log") << QByteArray("/") << QByteArray("/home/var") << QByteArray("log")
                                   << false;

    // Deeper down only an exact name counts.
    QTest::addRow("/home/user/.cache")
        << QByteArray("/") << QByteArray("/home/user") << QByteArray(".cache") << true;
    // Deeper down, a plain listed name still prunes when it matches exactly.
    QTest::addRow("/home/user/snap") << QByteArray("/") << QByteArray("/home/user") << QByteArray("snap")
                                     << true;
    QTest::addRow("/srv/app/tmp") << QByteArray("/") << QByteArray("/srv/app") << QByteArray("tmp") << true;
    QTest::addRow("/home/user/devtools")
        << QByteArray("/") << QByteArray("/home/user") << QByteArray("devtools") << false;
    // Unlike at the top level, deeper names that merely begin with a listed name are kept.
    QTest::addRow("/home/user/snapshots")
        << QByteArray("/") << QByteArray("/home/user") << QByteArray("snapshots") << false;
    // A listed name as an ancestor does not prune a child; only the entry's own name is tested.
    QTest::addRow("/home/user/dev/x")
        << QByteArray("/") << QByteArray("/home/user/dev") << QByteArray("x") << false;
    // "log" appears only inside a slash entry, so as a plain name deeper down it is kept.
    QTest::addRow("/home/log") << QByteArray("/") << QByteArray("/home") << QByteArray("log") << false;

    // Any other start prunes nothing, however close to "/" it looks.
    QTest::addRow("start /var, log") << QByteArray("/var") << QByteArray("/var") << QByteArray("log")
                                     << false;
    QTest::addRow("start home, .cache")
        << QByteArray("/home/user") << QByteArray("/home/user") << QByteArray(".cache") << false;
    QTest::addRow("start home, snap")
        << QByteArray("/home/user") << QByteArray("/home/user") << QByteArray("snap") << false;
    // The start is compared as text, so these spellings of the root prune nothing.
    QTest::addRow("start //, dev") << QByteArray("//") << QByteArray("//") << QByteArray("dev") << false;
    QTest::addRow("start /., tmp") << QByteArray("/.") << QByteArray("/.") << QByteArray("tmp") << false;
}

void TestPruning::rule() {
    QFETCH(QByteArray, start);
    QFETCH(QByteArray, parent);
    QFETCH(QByteArray, name);
    QFETCH(bool, pruned);
    // The scanner is built only to read its skip list.
    const vazere::VazereScanner scanner;
    QCOMPARE(is_pruned(start.toStdString(), parent.toStdString(), name.toStdString(), scanner.skip_dirs()),
             pruned);
}

QTEST_GUILESS_MAIN(TestPruning)
#include "test_pruning.moc"
