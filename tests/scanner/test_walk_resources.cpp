#include "fixture_tree.h"
#include "vazere_scanner.h"
#include "walk_support.h"

#include <QtTest>
#include <fcntl.h>
#include <sys/resource.h>
#include <system_error>
#include <thread>

using namespace vazere;
using namespace vazere::test;

// The walk short of threads or descriptors: it finds what the one-thread walk finds, or says
// that it could not finish; it never reports a wrong size or too little as a success.
class TestWalkResources : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void thread_start_fails_data();
    void thread_start_fails();
    void threads_refused_by_the_system();
    void few_descriptors_data();
    void few_descriptors();

private:
    std::unique_ptr<TempDir> root_;
    std::string top_;
    std::vector<Find> expected_;
};

// Wide enough at the top for every thread to get work, deep enough to give up descriptors, and
// with finds large enough to be measured in parts.
void TestWalkResources::initTestCase() {
    root_ = std::make_unique<TempDir>();
    top_ = *root_ / "top";
    for (int i = 0; i < 12; ++i) {
        const std::string project = top_ + "/p" + std::to_string(i);
        for (int j = 0; j < 20; ++j) {
            make_file(project + "/node_modules/m" + std::to_string(j) + "/lib/x.js",
                      static_cast<std::uint64_t>(10 + j));
        }
        make_file(project + "/src/a/b/c/.claude/settings.json", static_cast<std::uint64_t>(100 + i));
        make_file(project + "/src/a/b/c/d/e/f/g/h/i/j/k/.cursor/x", 7);
        make_file(project + "/README", 3);
    }
    const std::string deep = make_deep_chain(top_, 60, "d");
    make_file(deep + "/.gemini/g", 11);
    expected_ = scan_finds(top_, 1);
    QCOMPARE(expected_.size(), std::size_t{12 * 3 + 1});
}

void TestWalkResources::thread_start_fails_data() {
    QTest::addColumn<unsigned>("threads");
    QTest::addColumn<unsigned>("failing"); // the helper whose start fails, and every later one's
    QTest::addRow("2 threads, the only helper") << 2u << 1u;
    QTest::addRow("3 threads, the first helper") << 3u << 1u;
    QTest::addRow("3 threads, the second helper") << 3u << 2u;
    QTest::addRow("8 threads, the first helper") << 8u << 1u;
    QTest::addRow("8 threads, the fourth helper") << 8u << 4u;
    QTest::addRow("8 threads, the last helper") << 8u << 7u;
}

void TestWalkResources::thread_start_fails() {
    QFETCH(unsigned, threads);
    QFETCH(unsigned, failing);
    std::atomic<unsigned> asked{0};
    ScanHooks hooks;
    hooks.before_thread_start = [&](unsigned helper) {
        ++asked;
        if (helper >= failing) {
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        }
    };
    ScanOptions options;
    options.threads = threads;
    options.hooks = &hooks;
    const Collected collected = collect_with_end(top_, options);
    QCOMPARE(finds_of(collected.map), expected_);
    QVERIFY(!collected.end.failure);
    // No start is tried after the first that failed.
    QCOMPARE(asked.load(), failing);
}

void TestWalkResources::threads_refused_by_the_system() {
    // As "nobody" with a process limit of one, every thread start fails as under prlimit --nproc.
    const std::optional<Account> nobody = nobody_account();
    QVERIFY(nobody.has_value());
    const auto output = run_in_child(
        [&] {
            const rlimit one{1, 1};
            return become(*nobody) && ::setrlimit(RLIMIT_NPROC, &one) == 0;
        },
        [&] {
            std::string refused = "started";
            try {
                std::thread probe([] {});
                probe.join();
            } catch (const std::system_error&) {
                refused = "refused";
            }
            return refused + '\0' + encode_finds(scan_finds(top_, 4));
        });
    if (!output) {
        QSKIP("cannot drop privileges here");
    }
    const std::size_t end = output->find('\0');
    QCOMPARE(output->substr(0, end), std::string("refused"));
    QCOMPARE(decode_finds(output->substr(end + 1)), expected_);
}

void TestWalkResources::few_descriptors_data() {
    QTest::addColumn<unsigned>("threads");
    QTest::addColumn<int>("spare"); // descriptors free below the limit
    for (const unsigned threads : {1u, 4u}) {
        for (int spare = 0; spare <= 10; ++spare) {
            QTest::addRow("%u threads, %d spare", threads, spare) << threads << spare;
        }
    }
}

void TestWalkResources::few_descriptors() {
    QFETCH(unsigned, threads);
    QFETCH(int, spare);
    // A limit below which exactly `spare` descriptor numbers are free.
    int limit = 0;
    for (int free_below = 0; free_below <= spare; ++limit) {
        if (::fcntl(limit, F_GETFD) < 0) {
            ++free_below;
        }
    }
    --limit;
    Collected collected;
    {
        const DescriptorLimit lowered(static_cast<rlim_t>(limit));
        ScanOptions options;
        options.threads = threads;
        collected = collect_with_end(top_, options);
    }
    const std::error_code failure = collected.end.failure;
    const std::vector<Find> found = finds_of(collected.map);
    if (failure) {
        // Too few to go on: said so, and what was reported is right as far as it goes.
        QVERIFY2(failure == std::errc::too_many_files_open, failure.message().c_str());
        for (const auto& find : found) {
            QVERIFY2(std::binary_search(expected_.begin(), expected_.end(), find), find.path.c_str());
        }
    } else {
        QCOMPARE(found, expected_);
    }
    // The walk gives up its own descriptors before it fails: three beside the rest of the process
    // do for the walk and the measuring of a find.
    QCOMPARE(bool(failure), spare < 5);
}

QTEST_GUILESS_MAIN(TestWalkResources)
#include "test_walk_resources.moc"
