#include "removal_support.h"
#include "vazere_scanner.h"

#include <QTest>
#include <climits>

using namespace vazere::test;
using vazere::VazereScanner;

namespace {

constexpr int DEPTH = 10000;

// Directory fd that creates below itself by relative calls, so that no path grows too long.
class ChainBuilder {
public:
    explicit ChainBuilder(const std::string& base)
        : fd_(::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (fd_ < 0) {
            fail("open " + base);
        }
    }
    ChainBuilder(const ChainBuilder&) = delete;
    ChainBuilder& operator=(const ChainBuilder&) = delete;
    ~ChainBuilder() { ::close(fd_); }

    void make_dir(const std::string& name) const {
        if (::mkdirat(fd_, name.c_str(), 0755) != 0) {
            fail("mkdirat " + name);
        }
    }
    void make_file(const std::string& name) const {
        const int fd = ::openat(fd_, name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0 || ::write(fd, "x", 1) != 1) {
            fail("create " + name);
        }
        ::close(fd);
    }
    void make_symlink(const std::string& target, const std::string& name) const {
        if (::symlinkat(target.c_str(), fd_, name.c_str()) != 0) {
            fail("symlinkat " + name);
        }
    }
    // Makes `name` and moves into it.
    void descend(const std::string& name) {
        make_dir(name);
        if (!enter(name)) {
            fail("openat " + name);
        }
    }
    // Moves into the existing directory `name`.
    bool enter(const std::string& name) {
        const int next = ::openat(fd_, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (next < 0) {
            return false;
        }
        ::close(fd_);
        fd_ = next;
        return true;
    }
    // Names in the current directory.
    std::vector<std::string> names() const { return listing_order("/proc/self/fd/" + std::to_string(fd_)); }

private:
    int fd_;
};

} // namespace

// Depth and path length are bounded by neither the stack nor the descriptor limit.
class TestRemovalDepth : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void removes_tree_ten_thousand_deep();
    void removes_entries_at_paths_beyond_path_max();
};

void TestRemovalDepth::removes_tree_ten_thousand_deep() {
    TempDir tmp;
    // On disks mounted with "discard" every removed directory costs milliseconds; a memory file
    // system keeps the test short where mounting is allowed. The removal works the same on both.
    const Mount memory("tmpfs", tmp.path(), "tmpfs", 0);
    const std::string outside = tmp / "outside";
    make_file(outside + "/keep.txt");
    const std::string root = tmp / "node_modules";
    make_dirs(root);
    {
        // Every level also holds a file, an empty directory and a link out of the tree, so that
        // entries remain to be handled on the way back up, past the directories whose
        // descriptors had to be given up on the way down.
        ChainBuilder chain(root);
        for (int level = 0; level < DEPTH; ++level) {
            chain.make_file("f");
            chain.make_dir("e");
            if (level % 100 == 0) {
                chain.make_symlink(outside, "out");
            }
            chain.descend("d");
        }
        chain.make_file("bottom.txt");
    }
    const int descriptors_before = open_descriptor_count();

    vazere::RemovalResult result;
    {
        DescriptorLimit limit(256);
        result = VazereScanner::delete_folder(root);
    }
    QCOMPARE(result, removed());
    QVERIFY(result.success);
    QVERIFY(!exists(root));
    QVERIFY(exists(outside + "/keep.txt"));
    QCOMPARE(open_descriptor_count(), descriptors_before);
}

void TestRemovalDepth::removes_entries_at_paths_beyond_path_max() {
    TempDir tmp;
    const std::string part(200, 'n');
    std::string deep = tmp.path();
    {
        ChainBuilder chain(tmp.path());
        for (int level = 0; level < 100; ++level) {
            chain.descend(part);
            deep += "/" + part;
        }
        chain.descend(".gemini");
        chain.make_file("settings.json");
        chain.descend("tmp");
        chain.make_file("cache.bin");
    }
    const std::string tree = deep + "/.gemini";
    QVERIFY(tree.size() > 20000);
    QVERIFY(tree.size() > PATH_MAX);
    const std::string missing = deep + "/gone";

    DescriptorLimit limit(256);
    const auto removed_file = VazereScanner::delete_folder(tree + "/settings.json");
    QCOMPARE(removed_file, removed());
    QVERIFY(removed_file.success);

    const auto removed_tree = VazereScanner::delete_folder(tree);
    QCOMPARE(removed_tree, removed());
    QVERIFY(removed_tree.success);

    const auto gone = VazereScanner::delete_folder(missing);
    QVERIFY(!gone.success);
    QCOMPARE(gone, failed_with(ENOENT, missing));

    // The removal took exactly the tree: its parent is still there, now empty.
    ChainBuilder check(tmp.path());
    for (int level = 0; level < 100; ++level) {
        QVERIFY(check.enter(part));
    }
    QVERIFY(check.names().empty());
}

QTEST_GUILESS_MAIN(TestRemovalDepth)
#include "test_removal_depth.moc"
