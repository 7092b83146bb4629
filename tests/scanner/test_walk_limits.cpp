#include "fixture_tree.h"
#include "vazere_scanner.h"
#include "walk_support.h"

#include <QtTest>
#include <climits>

using namespace vazere;
using namespace vazere::test;

// Trees far deeper than the descriptor limit, with paths far longer than PATH_MAX.
class TestWalkLimits : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void deep_tree_data();
    void deep_tree();
    void start_longer_than_path_max_data();
    void start_longer_than_path_max();

private:
    static constexpr int DEPTH = 10000;
    std::unique_ptr<TempDir> root_;
    std::string top_;
    std::vector<Find> expected_;
    std::uint64_t total_ = 0;
    std::string middle_; // the directory at depth 5,000
};

void TestWalkLimits::initTestCase() {
    root_ = std::make_unique<TempDir>();
    top_ = *root_ / "top";
    make_dirs(top_);
    // A chain of "d" 10,000 deep. Every 250 levels a side directory "s" holds a find, so that the
    // walk has to come back up through every given-up descriptor to find them all; a file at
    // each such level, and a find at the bottom.
    std::string path = top_;
    make_deep_chain(top_, DEPTH, "d", [&](int fd, int level) {
        path += "/d";
        if (level == DEPTH / 2) {
            middle_ = path;
        }
        if (level % 250 != 0) {
            return;
        }
        const auto size = static_cast<std::uint64_t>(level);
        make_file_at(fd, "file", size);
        total_ += size;
        QVERIFY(::mkdirat(fd, "s", 0755) == 0);
        const int side = ::openat(fd, "s", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        QVERIFY(::mkdirat(side, ".claude", 0755) == 0);
        const int find_fd = ::openat(side, ".claude", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        make_file_at(find_fd, "f", size * 2);
        total_ += size * 2;
        expected_.push_back({"Claude", path + "/s/.claude", size * 2});
        ::close(find_fd);
        ::close(side);
        if (level == DEPTH) {
            QVERIFY(::mkdirat(fd, "node_modules", 0755) == 0);
            expected_.push_back({"Node Modules", path + "/node_modules", 0});
        }
    });
    QVERIFY(expected_.back().path.size() > 20000);
    std::sort(expected_.begin(), expected_.end());
}

void TestWalkLimits::deep_tree_data() {
    QTest::addColumn<unsigned>("threads");
    QTest::addColumn<int>("limit");
    QTest::addRow("one thread, 256 descriptors") << 1u << 256;
    QTest::addRow("two threads, 256 descriptors") << 2u << 256;
    QTest::addRow("eight threads, 256 descriptors") << 8u << 256;
    QTest::addRow("eight threads, 64 descriptors") << 8u << 64;
}

void TestWalkLimits::deep_tree() {
    QFETCH(unsigned, threads);
    QFETCH(int, limit);
    const DescriptorLimit lowered(static_cast<rlim_t>(limit));
    QCOMPARE(scan_finds(top_, threads), expected_);
    QCOMPARE(VazereScanner::dir_size(top_), total_);
}

void TestWalkLimits::start_longer_than_path_max_data() {
    QTest::addColumn<unsigned>("threads");
    QTest::addRow("one thread") << 1u;
    QTest::addRow("two threads") << 2u;
}

void TestWalkLimits::start_longer_than_path_max() {
    QFETCH(unsigned, threads);
    const DescriptorLimit lowered(256);
    QVERIFY(middle_.size() > PATH_MAX);
    std::vector<Find> below;
    std::uint64_t total = 0;
    for (const auto& find : expected_) {
        if (find.path.starts_with(middle_ + "/")) {
            below.push_back(find);
            // Each find's level also holds a file of half the find's size.
            total += find.size + find.size / 2;
        }
    }
    QCOMPARE(below.size(), std::size_t{22});
    QCOMPARE(scan_finds(middle_, threads), below);
    QCOMPARE(VazereScanner::dir_size(middle_), total);
    // A find is measured the same when asked for by its path.
    QCOMPARE(VazereScanner::dir_size(below.front().path), below.front().size);
}

QTEST_GUILESS_MAIN(TestWalkLimits)
#include "test_walk_limits.moc"
