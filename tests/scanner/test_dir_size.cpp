#include "fixture_tree.h"
#include "tree_measurer.h"
#include "vazere_scanner.h"
#include "walk_support.h"

#include <QtTest>
#include <dirent.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

using namespace vazere;
using namespace vazere::test;

// dir_size: what counts, what is skipped, and that it never ends early.
class TestDirSize : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void plain_trees();
    void links();
    void paths_that_give_nothing();
    void entries_of_other_kinds();
    void directory_listed_in_many_reads();
    void totals_saturate();
    void unreadable_parts_skipped();

private:
    // dir_size(path) run by the user "nobody"; nothing when privileges could not be dropped.
    static std::optional<std::uint64_t> size_unprivileged(const std::string& path);
};

std::optional<std::uint64_t> TestDirSize::size_unprivileged(const std::string& path) {
    const auto output = run_unprivileged([&] { return std::to_string(VazereScanner::dir_size(path)); });
    if (!output) {
        return std::nullopt;
    }
    return std::stoull(*output);
}

void TestDirSize::plain_trees() {
    const TempDir root;
    make_dirs(root / "empty");
    QCOMPARE(VazereScanner::dir_size(root / "empty"), std::uint64_t{0});

    make_file(root / "tree/a", 100);
    make_file(root / "tree/b/c", 20);
    make_file(root / "tree/b/d/e", 3);
    make_file(root / "tree/b/d/f/g/h", 4000);
    make_dirs(root / "tree/empty/deeper");
    QCOMPARE(VazereScanner::dir_size(root / "tree"), std::uint64_t{4123});
    QCOMPARE(VazereScanner::dir_size(root / "tree/"), std::uint64_t{4123});
    QCOMPARE(VazereScanner::dir_size(root / "tree/b/.."), std::uint64_t{4123});

    // Apparent sizes: a sparse file counts its whole length, a hard link once for each name.
    make_file(root / "sparse/s", std::uint64_t{5} << 30);
    QVERIFY(::link((root / "sparse/s").c_str(), (root / "sparse/again").c_str()) == 0);
    QCOMPARE(VazereScanner::dir_size(root / "sparse"), std::uint64_t{10} << 30);
}

void TestDirSize::links() {
    const TempDir root;
    make_file(root / "target/a", 200);
    make_file(root / "target/b", 100);
    make_file(root / "big", std::uint64_t{1} << 30);

    make_file(root / "dir/file", 100);
    make_symlink(root / "big", root / "dir/to-file");
    make_symlink(root / "target", root / "dir/to-dir");
    make_symlink(root / "missing", root / "dir/dangling");
    make_symlink("to-dir/a", root / "dir/relative");
    QCOMPARE(VazereScanner::dir_size(root / "dir"), std::uint64_t{100});

    // The path itself may be a link to a directory: its target is measured.
    make_symlink(root / "target", root / "link");
    QCOMPARE(VazereScanner::dir_size(root / "link"), std::uint64_t{300});
    make_symlink("link", root / "link-to-link");
    QCOMPARE(VazereScanner::dir_size(root / "link-to-link"), std::uint64_t{300});
}

void TestDirSize::paths_that_give_nothing() {
    const TempDir root;
    make_file(root / "file", 50);
    make_symlink(root / "file", root / "link-to-file");
    make_symlink(root / "missing", root / "dangling");
    for (const std::string& path : {root / "missing", root / "file", root / "link-to-file", root / "dangling",
                                    root / "file/below", std::string()}) {
        QCOMPARE(VazereScanner::dir_size(path), std::uint64_t{0});
    }
}

void TestDirSize::entries_of_other_kinds() {
    const TempDir root;
    make_file(root / "dir/file", 7);
    QVERIFY(::mkfifo((root / "dir/pipe").c_str(), 0644) == 0);
    // A pipe is never opened, so nothing waits for a writer; its status reports 0 bytes.
    QCOMPARE(VazereScanner::dir_size(root / "dir"), std::uint64_t{7});
}

void TestDirSize::directory_listed_in_many_reads() {
    const TempDir root;
    make_dirs(root / "big");
    // Long names, so that the listing takes many reads of the buffer.
    const int fd = ::open((root / "big").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QVERIFY(fd >= 0);
    std::uint64_t expected = 0;
    for (int i = 0; i < 4000; ++i) {
        make_file_at(fd, std::to_string(i) + std::string(240, 'n'), static_cast<std::uint64_t>(i));
        expected += static_cast<std::uint64_t>(i);
    }
    ::close(fd);
    QCOMPARE(VazereScanner::dir_size(root / "big"), expected);
}

void TestDirSize::totals_saturate() {
    constexpr auto max = std::numeric_limits<std::uint64_t>::max();
    QCOMPARE(saturating_add(1, 2), std::uint64_t{3});
    QCOMPARE(saturating_add(max - 1, 1), max);
    QCOMPARE(saturating_add(max - 1, 2), max);
    QCOMPARE(saturating_add(max, max), max);
    QCOMPARE(saturating_add(0, max), max);
}

void TestDirSize::unreadable_parts_skipped() {
    const TempDir root;
    // Ten directories with a file each; the first in listing order becomes unreadable in one
    // run and unsearchable in the other, so that everything after it shows the count went on.
    std::uint64_t expected = 1;
    make_file(root / "tree/top", 1);
    for (int i = 0; i < 10; ++i) {
        const std::uint64_t size = std::uint64_t{10} << i;
        make_file(root / "tree/d" + std::to_string(i) + "/f", size);
        make_file(root / "tree/d" + std::to_string(i) + "/sub/g", size);
        expected += 2 * size;
    }
    std::string first;
    DIR* listing = ::opendir((root / "tree").c_str());
    QVERIFY(listing != nullptr);
    while (const dirent* entry = ::readdir(listing)) {
        if (entry->d_type == DT_DIR && entry->d_name[0] != '.') {
            first = entry->d_name;
            break;
        }
    }
    ::closedir(listing);
    const std::string locked = root / "tree/" + first;
    const std::uint64_t locked_size = VazereScanner::dir_size(locked);

    QVERIFY(::chmod(locked.c_str(), 0) == 0);
    auto size = size_unprivileged(root / "tree");
    if (!size) {
        QSKIP("cannot drop privileges here");
    }
    QCOMPARE(*size, expected - locked_size);

    // Listable but not searchable: no status of its entries can be read.
    QVERIFY(::chmod(locked.c_str(), 0644) == 0);
    QCOMPARE(size_unprivileged(root / "tree"), std::optional<std::uint64_t>(expected - locked_size));
    QCOMPARE(size_unprivileged(locked), std::optional<std::uint64_t>(0));
    QVERIFY(::chmod(locked.c_str(), 0) == 0);
    QCOMPARE(size_unprivileged(locked), std::optional<std::uint64_t>(0));

    // Root ignores the bits.
    QCOMPARE(VazereScanner::dir_size(root / "tree"), expected);
}

QTEST_GUILESS_MAIN(TestDirSize)
#include "test_dir_size.moc"
