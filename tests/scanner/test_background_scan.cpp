// A scan on threads of its own: the same result as a scan on the calling thread, a calling thread
// that only hands finds over, and the finds so far while a walk thread waits in the kernel.

#include "background_scan.h"
#include "fixture_tree.h"
#include "stall_mount.h"

#include <QtTest>
#include <mutex>
#include <set>
#include <thread>

using namespace vazere;
using namespace vazere::test;
using namespace std::chrono_literals;

namespace {

void make_sample_tree(const std::string& root) {
    make_file(root + "/.claude/settings.json", 100);
    make_file(root + "/a/.cursor/f", 1);
    make_file(root + "/a/b/node_modules/x.js", 2048);
    for (int i = 0; i < 30; ++i) {
        make_file(root + "/d" + std::to_string(i) + "/node_modules/p/f", static_cast<std::uint64_t>(i));
    }
}

bool same(const ModeScan& a, const ModeScan& b) {
    return a.results == b.results && a.total == b.total && a.total_bytes == b.total_bytes &&
           a.origin == b.origin && a.start_error == b.start_error;
}

} // namespace

class TestBackgroundScan : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void same_as_scan_for_mode_data();
    void same_as_scan_for_mode();
    void start_error();
    void caller_only_delivers_data();
    void caller_only_delivers();
    void finds_so_far_while_held();
};

void TestBackgroundScan::same_as_scan_for_mode_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<unsigned>("threads");
    for (const char* mode : {"ai", "npm", "all"}) {
        for (const unsigned threads : {1u, 2u, 16u}) {
            QTest::addRow("%s, %u threads", mode, threads) << QString::fromLatin1(mode) << threads;
        }
    }
}

void TestBackgroundScan::same_as_scan_for_mode() {
    QFETCH(QString, mode);
    QFETCH(unsigned, threads);
    const TempDir dir;
    make_sample_tree(dir.path());
    const VazereScanner scanner;
    ScanOptions options;
    options.threads = threads;
    const ModeScan expected =
        scan_for_mode(scanner, dir.path(), *parse_scan_mode(mode.toStdString()), {}, options);
    QCOMPARE(expected.total, mode == QStringLiteral("ai") ? 2u : mode == QStringLiteral("npm") ? 31u : 33u);

    BackgroundScan scan(scanner, dir.path(), *parse_scan_mode(mode.toStdString()), {}, options);
    scan.wait();
    QVERIFY(same(scan.so_far(), expected));
    QVERIFY(!scan.failure());
    // Its one consumer takes the result itself; nothing is left behind to be given twice.
    QVERIFY(same(scan.take(), expected));
    QVERIFY(scan.take().results.empty());
    QCOMPARE(scan.so_far().total, 0u);
    QCOMPARE(scan.so_far().origin, expected.origin);
}

void TestBackgroundScan::start_error() {
    const TempDir dir;
    const VazereScanner scanner;
    BackgroundScan scan(scanner, dir.path() + "/missing", ScanMode::all, {});
    QVERIFY(scan.wait_until(std::chrono::steady_clock::now() + 10s));
    QCOMPARE(scan.so_far().start_error, std::error_code(ENOENT, std::generic_category()));
    QCOMPARE(scan.so_far().total, 0u);
}

void TestBackgroundScan::caller_only_delivers_data() {
    QTest::addColumn<unsigned>("threads");
    QTest::addColumn<bool>("caller_walks");
    // One thread is the calling one: there is no other to leave the walk to.
    QTest::addRow("1 thread") << 1u << true;
    QTest::addRow("2 threads") << 2u << false;
    QTest::addRow("8 threads") << 8u << false;
}

// The calling thread lists no directory and measures no find; it hands over every find.
void TestBackgroundScan::caller_only_delivers() {
    QFETCH(unsigned, threads);
    QFETCH(bool, caller_walks);
    const TempDir dir;
    make_sample_tree(dir.path());
    std::mutex mutex;
    std::set<std::thread::id> walkers;
    const auto note = [&](std::string_view) {
        const std::lock_guard lock(mutex);
        walkers.insert(std::this_thread::get_id());
    };
    ScanHooks hooks;
    hooks.on_directory = note;
    hooks.on_measure = note;
    ScanOptions options;
    options.threads = threads;
    options.hooks = &hooks;
    options.caller_only_delivers = true;
    const VazereScanner scanner;
    const std::thread::id caller = std::this_thread::get_id();
    std::size_t finds = 0;
    bool delivered_here = true;
    scanner.scan_stream(
        dir.path(), {},
        [&](ResidueItem&&) {
            ++finds;
            delivered_here = delivered_here && std::this_thread::get_id() == caller;
        },
        options);
    QCOMPARE(finds, 33u);
    QVERIFY(delivered_here);
    QCOMPARE(walkers.contains(caller), caller_walks);
    QVERIFY(!walkers.empty());
}

// While a walk thread waits in the kernel, the finds handed over are there to be had, the walk
// does not end, not even when stopped, and it ends once the file system answers.
void TestBackgroundScan::finds_so_far_while_held() {
    if (const auto reason = fuse_unavailable_reason()) {
        QSKIP(reason->c_str());
    }
    StallMount mount;
    make_file(mount.backing() + "/tree/done/.claude/f", 100);
    make_file(mount.backing() + "/tree/stuck/sub/f", 1);
    mount.block("readdir", "tree/stuck");
    const std::string start = mount.mount_point() + "/tree";
    const VazereScanner scanner;
    std::stop_source stop;
    ScanOptions options;
    options.threads = 4;
    BackgroundScan scan(scanner, start, ScanMode::all, stop.get_token(), options);
    // Nothing held may outlive a failed check: the walk could not be waited for.
    const auto release_on_exit = qScopeGuard([&] {
        try {
            mount.release();
        } catch (const std::exception&) {
            // The file system is gone, and with it what it held.
        }
    });
    QVERIFY(mount.wait_blocked(1, 20s));
    QTRY_COMPARE_WITH_TIMEOUT(scan.so_far().total, 1u, 20000);
    const ModeScan so_far = scan.so_far();
    QCOMPARE(so_far.results.all().front().path, start + "/done/.claude");
    QCOMPARE(so_far.results.all().front().size_bytes, 100u);
    QVERIFY(!so_far.start_error);
    stop.request_stop();
    QVERIFY(!scan.wait_until(std::chrono::steady_clock::now() + 300ms));

    mount.release();
    QVERIFY(scan.wait_until(std::chrono::steady_clock::now() + 20s));
    QCOMPARE(scan.so_far().results.all().front().path, start + "/done/.claude");
}

QTEST_GUILESS_MAIN(TestBackgroundScan)
#include "test_background_scan.moc"
