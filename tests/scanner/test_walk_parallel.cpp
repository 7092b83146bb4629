#include "fixture_tree.h"
#include "vazere_scanner.h"
#include "walk_rules.h"
#include "walk_support.h"

#include <QtTest>
#include <atomic>
#include <mutex>
#include <random>
#include <thread>

using namespace vazere;
using namespace vazere::test;

// The walk on several threads against the one-thread walk, on generated trees.
class TestWalkParallel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void same_result_as_one_thread_data();
    void same_result_as_one_thread();
    void stop_at_a_directory_data();
    void stop_at_a_directory();
    void stop_while_measuring_data();
    void stop_while_measuring();
    void finds_reach_the_calling_thread();
    void stop_during_a_long_measurement_data();
    void stop_during_a_long_measurement();

private:
    struct Tree {
        std::unique_ptr<TempDir> dir;
        ResidueMap one_thread;
        std::vector<std::string> handed_over; // by the one-thread walk, in order
        std::vector<Find> finds;
    };
    static void grow(const std::string& top, unsigned seed);
    static void add_rows();
    // A tree with one find of several thousand entries, deep or wide.
    const TempDir& long_measurement_tree(bool deep);
    std::vector<Tree> trees_;
    std::unique_ptr<TempDir> long_trees_[2];
};

// A tree of about a thousand directories: ordinary names, names that match (also inside finds),
// links to directories and to files, files of random sizes, and one find wide enough that its
// measuring is split among threads.
void TestWalkParallel::grow(const std::string& top, unsigned seed) {
    static const std::vector<std::string> ORDINARY{"src",  "lib",    "docs",        "pkg",  "x-y",
                                                   "tmp",  ".cache", "app",         "test", ".github",
                                                   "deep", "b",      "Node_Modules"};
    static const std::vector<std::string> MATCHING{".claude", "node_modules",      ".cursor-x",
                                                   ".gemini", "vezovi-dodazadore", ".openai.bak"};
    std::mt19937 random(seed);
    std::vector<std::pair<std::string, int>> pending{{top, 0}};
    int directories = 0;
    while (!pending.empty() && directories < 1200) {
        // Taken from anywhere, so that the tree grows wide as well as deep.
        const std::size_t at = random() % pending.size();
        auto [dir, depth] = pending[at];
        pending[at] = pending.back();
        pending.pop_back();
        ++directories;
        const auto files = static_cast<unsigned>(random() % 4);
        for (unsigned i = 0; i < files; ++i) {
            make_file(dir + "/f" + std::to_string(i), random() % 5000);
        }
        if (depth >= 8) {
            continue;
        }
        const auto subdirs = static_cast<unsigned>(depth < 2 ? 4 + random() % 6 : 1 + random() % 4);
        for (unsigned i = 0; i < subdirs; ++i) {
            const auto& names = random() % 6 == 0 ? MATCHING : ORDINARY;
            const std::string name = names[random() % names.size()] + (random() % 2 ? std::to_string(i) : "");
            const std::string path = dir + "/" + name;
            if (exists(path)) {
                continue;
            }
            if (random() % 15 == 0) {
                make_symlink(random() % 2 ? top + "/f0" : top, path);
                continue;
            }
            make_dirs(path);
            pending.emplace_back(path, depth + 1);
        }
    }
    for (int i = 0; i < 300; ++i) {
        make_file(top + "/wide/node_modules/p" + std::to_string(i) + "/lib/index.js",
                  static_cast<std::uint64_t>(100 + i));
    }
}

void TestWalkParallel::initTestCase() {
    for (unsigned seed = 1; seed <= 3; ++seed) {
        Tree tree;
        tree.dir = std::make_unique<TempDir>();
        grow(tree.dir->path(), seed);
        ScanHooks hooks;
        hooks.on_directory = [&](std::string_view path) { tree.handed_over.emplace_back(path); };
        tree.one_thread = collect(tree.dir->path(), 1, &hooks);
        tree.finds = finds_of(tree.one_thread);
        qInfo("tree %u: %zu directories handed over, %zu hits", seed, tree.handed_over.size(),
              tree.finds.size());
        QVERIFY(tree.finds.size() > 20);
        QVERIFY(tree.handed_over.size() > 300);
        trees_.push_back(std::move(tree));
    }
}

void TestWalkParallel::add_rows() {
    QTest::addColumn<int>("tree");
    QTest::addColumn<unsigned>("threads");
    for (int tree = 0; tree < 3; ++tree) {
        for (unsigned threads : {2u, 3u, 8u}) {
            QTest::addRow("tree %d, %u threads", tree + 1, threads) << tree << threads;
        }
        // 0: as many as by default.
        QTest::addRow("tree %d, default threads", tree + 1) << tree << 0u;
    }
}

void TestWalkParallel::same_result_as_one_thread_data() {
    add_rows();
}

void TestWalkParallel::same_result_as_one_thread() {
    QFETCH(int, tree);
    QFETCH(unsigned, threads);
    const Tree& expected = trees_[static_cast<std::size_t>(tree)];
    for (int run = 0; run < 3; ++run) {
        const ResidueMap map = collect(expected.dir->path(), threads);
        QVERIFY(map == expected.one_thread);
    }
}

void TestWalkParallel::stop_at_a_directory_data() {
    add_rows();
}

void TestWalkParallel::stop_at_a_directory() {
    QFETCH(int, tree);
    QFETCH(unsigned, threads);
    const Tree& expected = trees_[static_cast<std::size_t>(tree)];
    for (const std::size_t at :
         {std::size_t{0}, std::size_t{1}, expected.handed_over.size() / 3, expected.handed_over.size() - 1}) {
        const std::string& stop_dir = expected.handed_over[at];
        std::stop_source stop;
        std::atomic<int> handed_after_stop{0};
        ScanHooks hooks;
        hooks.on_directory = [&](std::string_view path) {
            if (stop.stop_requested()) {
                ++handed_after_stop;
            } else if (path == stop_dir) {
                stop.request_stop();
            }
        };
        const std::vector<Find> partial =
            finds_of(collect(expected.dir->path(), threads, &hooks, stop.get_token()));
        // Every find is a real one with its full size, and nothing at or below the stop is reported.
        for (const auto& find : partial) {
            QVERIFY2(std::binary_search(expected.finds.begin(), expected.finds.end(), find),
                     find.path.c_str());
            QVERIFY2(!find.path.starts_with(stop_dir + "/"), find.path.c_str());
        }
        // After the stop no directory is begun: only threads already on their way to one hand it over.
        const unsigned used = walk_budget(threads).threads;
        QVERIFY(used > 1);
        QVERIFY(handed_after_stop.load() < static_cast<int>(used));
        if (at == 0) {
            QVERIFY(partial.empty());
        }
    }
}

void TestWalkParallel::stop_while_measuring_data() {
    add_rows();
}

void TestWalkParallel::stop_while_measuring() {
    QFETCH(int, tree);
    QFETCH(unsigned, threads);
    const Tree& expected = trees_[static_cast<std::size_t>(tree)];
    for (const std::size_t index : {std::size_t{0}, expected.finds.size() / 2}) {
        const Find& chosen = expected.finds[index];
        const std::string parent = chosen.path.substr(0, chosen.path.rfind('/'));
        std::stop_source stop;
        ScanHooks hooks;
        hooks.on_measure = [&](std::string_view path) {
            if (path == chosen.path) {
                stop.request_stop();
            }
        };
        // Time enough to finish every find in hand, however slow the machine: giving up a large
        // one is tested on its own below.
        hooks.stop_grace_time = std::chrono::hours{1};
        const std::vector<Find> partial =
            finds_of(collect(expected.dir->path(), threads, &hooks, stop.get_token()));
        for (const auto& find : partial) {
            QVERIFY2(std::binary_search(expected.finds.begin(), expected.finds.end(), find),
                     find.path.c_str());
        }
        // The directory in hand is finished: each of its finds is measured and reported.
        for (const auto& find : expected.finds) {
            if (find.path.substr(0, find.path.rfind('/')) == parent) {
                QVERIFY2(std::binary_search(partial.begin(), partial.end(), find), find.path.c_str());
            }
        }
    }
}

void TestWalkParallel::finds_reach_the_calling_thread() {
    const Tree& tree = trees_.front();
    const VazereScanner scanner;
    ScanOptions options;
    options.threads = 4;
    const auto caller = std::this_thread::get_id();
    std::vector<Find> finds;
    bool elsewhere = false;
    scanner.scan_stream(
        tree.dir->path(), {},
        [&](ResidueItem&& find) {
            elsewhere = elsewhere || std::this_thread::get_id() != caller;
            finds.push_back({find.category_name(), find.path, find.size_bytes});
        },
        options);
    QVERIFY(!elsewhere);
    std::sort(finds.begin(), finds.end());
    QCOMPARE(finds, tree.finds);
}

void TestWalkParallel::stop_during_a_long_measurement_data() {
    QTest::addColumn<bool>("deep");
    QTest::addColumn<unsigned>("threads");
    for (const bool deep : {true, false}) {
        for (const unsigned threads : {1u, 2u, 4u, 0u}) {
            const std::string count = threads == 0 ? std::string("default") : std::to_string(threads);
            QTest::addRow("%s, %s threads", deep ? "deep chain" : "wide", count.c_str()) << deep << threads;
        }
    }
}

// A stop while a find of many thousand entries is measured: its measuring does not run on to the
// end, so it is not reported, and what is reported has its full size.
const TempDir& TestWalkParallel::long_measurement_tree(bool deep) {
    std::unique_ptr<TempDir>& tree = long_trees_[deep ? 1 : 0];
    if (tree) {
        return *tree;
    }
    tree = std::make_unique<TempDir>();
    const std::string big = *tree / "app/node_modules";
    make_file(*tree / "app/.claude/settings.json", 5);
    make_file(*tree / "other/.cursor/x", 6);
    make_dirs(big);
    if (deep) {
        make_deep_chain(big, 2500, "d");
        return *tree;
    }
    // More entries than the walk measures after a stop, in parts that several threads can take.
    const int dir = ::open(big.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int i = 0; i < 50; ++i) {
        const std::string name = "p" + std::to_string(i);
        ::mkdirat(dir, name.c_str(), 0755);
        const int package = ::openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        for (int j = 0; j < 100; ++j) {
            make_file_at(package, "f" + std::to_string(j), 1);
        }
        ::close(package);
    }
    ::close(dir);
    return *tree;
}

void TestWalkParallel::stop_during_a_long_measurement() {
    QFETCH(bool, deep);
    QFETCH(unsigned, threads);
    const TempDir& root = long_measurement_tree(deep);
    const std::string big = root / "app/node_modules";
    const std::vector<Find> all = scan_finds(root.path(), 1);
    QCOMPARE(all.size(), std::size_t{3});

    std::stop_source stop;
    ScanHooks hooks;
    hooks.on_measure = [&](std::string_view path) {
        if (path == big) {
            stop.request_stop();
        }
    };
    // No time beyond the entry allowance: a fast machine would otherwise finish the find in it.
    hooks.stop_grace_time = std::chrono::milliseconds{0};
    const std::vector<Find> partial = finds_of(collect(root.path(), threads, &hooks, stop.get_token()));
    for (const auto& find : partial) {
        QVERIFY2(find.path != big, "measured to the end after the stop");
        QVERIFY2(std::binary_search(all.begin(), all.end(), find), find.path.c_str());
    }
}

QTEST_GUILESS_MAIN(TestWalkParallel)
#include "test_walk_parallel.moc"
