// Listing a row's directory for its children panel: kinds and sizes after following links,
// and the three outcomes.
#include "entry_listing.h"
#include "fixture_tree.h"
#include "unprivileged.h"

#include <QTest>
#include <algorithm>
#include <fstream>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

using namespace vazere;
using namespace vazere::test;

namespace {

// Indexes entries by name so tests can check each one regardless of listing order; with a
// duplicate name the last entry wins.
std::map<std::string, FindEntry> by_name(const EntryListing& listing) {
    std::map<std::string, FindEntry> entries;
    for (const FindEntry& entry : listing.entries) {
        entries[entry.name] = entry;
    }
    return entries;
}

} // namespace

// Each slot builds a directory under a fresh TempDir, calls list_entries on it and checks outcome,
// error and per-entry is_dir, size_bytes and freed_bytes.
class TestEntryListing : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void kinds_and_sizes_follow_links();
    void what_removing_an_entry_frees();
    void empty_directory();
    void row_path_that_links_to_a_directory();
    void failures_data();
    void failures();
    void permission_denied_unprivileged();
    void path_longer_than_path_max();
};

// The row holds seven entries: a subdirectory, a hidden file, an empty file, links to an outside
// file, to an outside directory and to nothing, and a FIFO.
void TestEntryListing::kinds_and_sizes_follow_links() {
    TempDir tmp;
    const std::string row = tmp / "proj/.gemini";
    make_dirs(row + "/sub");
    make_file(row + "/.hidden", 7);
    make_file(row + "/empty.txt", 0);
    make_file(tmp / "outside.bin", 4096);
    make_dirs(tmp / "outside_dir");
    make_symlink(tmp / "outside.bin", row + "/file_link");
    make_symlink(tmp / "outside_dir", row + "/dir_link");
    make_symlink(tmp / "missing", row + "/dangling");
    QCOMPARE(::mkfifo((row + "/pipe").c_str(), 0644), 0);

    const EntryListing listing = list_entries(row);
    QCOMPARE(listing.outcome, ListingOutcome::ok);
    QVERIFY(!listing.error);
    QCOMPARE(listing.entries.size(), std::size_t{7}); // no "." or ".."
    const auto entries = by_name(listing);

    QVERIFY(entries.at("sub").is_dir);
    // A directory's size is left empty rather than zero; the same holds below for the directory
    // link, the dangling link and the pipe.
    QVERIFY(!entries.at("sub").size_bytes);
    QCOMPARE(entries.at(".hidden").size_bytes, std::optional<std::uint64_t>(7));
    QCOMPARE(entries.at("empty.txt").size_bytes, std::optional<std::uint64_t>(0));
    QVERIFY(!entries.at("file_link").is_dir);
    QCOMPARE(entries.at("file_link").size_bytes, std::optional<std::uint64_t>(4096)); // the target's
    QVERIFY(entries.at("dir_link").is_dir);
    QVERIFY(!entries.at("dir_link").size_bytes);
    QVERIFY(!entries.at("dangling").is_dir);
    QVERIFY(!entries.at("dangling").size_bytes);
    QVERIFY(!entries.at("pipe").is_dir);
    QVERIFY(!entries.at("pipe").size_bytes);
}

// What removing an entry frees: its own blocks when nothing else links to it; a folder would have to
// be measured, so it says nothing.
void TestEntryListing::what_removing_an_entry_frees() {
    TempDir tmp;
    const std::string row = tmp / ".claude";
    make_dirs(row + "/sub");
    {
        // Written with real bytes so the file takes at least 10000 bytes of blocks, which is
        // checked before its freed size is compared.
        std::ofstream written(row + "/data.bin", std::ios::binary);
        written << std::string(10000, 'x');
    }
    make_file(row + "/sparse", 1 << 20);
    make_file(row + "/shared", 0);
    // shared has a second name outside the row, so removing it frees nothing: 0.
    QCOMPARE(::link((row + "/shared").c_str(), (tmp / "elsewhere").c_str()), 0);
    // The link's freed size is its own blocks from lstat, not the target's.
    make_symlink(tmp / "elsewhere", row + "/link");

    // st_blocks counts 512-byte units, so 20 blocks give 10240 bytes; a failed lstat gives 0.
    const auto blocks_of = [](const std::string& path) {
        struct stat status {};
        return ::lstat(path.c_str(), &status) == 0 ? static_cast<std::uint64_t>(status.st_blocks) * 512 : 0;
    };
    const auto entries = by_name(list_entries(row));
    QVERIFY(!entries.at("sub").freed_bytes);
    QVERIFY(blocks_of(row + "/data.bin") >= 10000);
    QCOMPARE(entries.at("data.bin").freed_bytes, std::optional<std::uint64_t>(blocks_of(row + "/data.bin")));
    QCOMPARE(entries.at("sparse").freed_bytes, std::optional<std::uint64_t>(blocks_of(row + "/sparse")));
    QCOMPARE(entries.at("shared").freed_bytes, std::optional<std::uint64_t>(0));
    QCOMPARE(entries.at("link").freed_bytes, std::optional<std::uint64_t>(blocks_of(row + "/link")));
}

// An empty directory is a success with no entries, not a failure.
void TestEntryListing::empty_directory() {
    TempDir tmp;
    make_dirs(tmp / "empty");
    const EntryListing listing = list_entries(tmp / "empty");
    QCOMPARE(listing.outcome, ListingOutcome::ok);
    QVERIFY(listing.entries.empty());
}

// A row path that links to a directory is followed: the listing shows the target's single entry.
void TestEntryListing::row_path_that_links_to_a_directory() {
    TempDir tmp;
    make_file(tmp / "real/inside.txt", 3);
    make_symlink(tmp / "real", tmp / ".claude");
    const EntryListing listing = list_entries(tmp / ".claude");
    QCOMPARE(listing.outcome, ListingOutcome::ok);
    QCOMPARE(listing.entries.size(), std::size_t{1});
    QCOMPARE(listing.entries[0].name, std::string("inside.txt"));
}

// Each row is a path under the TempDir and the errno expected: a file or a path below one gives
// ENOTDIR, a missing name or dangling link gives ENOENT.
void TestEntryListing::failures_data() {
    QTest::addColumn<QString>("relative");
    QTest::addColumn<int>("error");
    QTest::addRow("missing") << "gone" << ENOENT;
    QTest::addRow("a file") << "file.txt" << ENOTDIR;
    QTest::addRow("below a file") << "file.txt/x" << ENOTDIR;
    QTest::addRow("dangling link") << "dangling" << ENOENT;
}

void TestEntryListing::failures() {
    QFETCH(QString, relative);
    QFETCH(int, error);
    TempDir tmp;
    make_file(tmp / "file.txt", 1);
    make_symlink(tmp / "nowhere", tmp / "dangling");
    const EntryListing listing = list_entries(tmp / relative.toStdString());
    QCOMPARE(listing.outcome, ListingOutcome::failed);
    // The error must be the errno wrapped in the generic category for this comparison to hold.
    QCOMPARE(listing.error, std::error_code(error, std::generic_category()));
    QVERIFY(listing.entries.empty());
}

// The listings run as an unprivileged user, who is shut out by mode 0700 from reading locked and
// from searching through unsearchable.
void TestEntryListing::permission_denied_unprivileged() {
    TempDir tmp;
    make_file(tmp / "locked/secret.txt", 1);
    make_file(tmp / "unsearchable/inner/x", 1);
    ::chmod((tmp / "locked").c_str(), 0700);
    ::chmod((tmp / "unsearchable").c_str(), 0700);

    // 1: refused to read; 2: refused on a leading part; the listing's outcome must say so.
    const int status = run_unprivileged_status([&] {
        const EntryListing unreadable = list_entries(tmp / "locked");
        const EntryListing unreachable = list_entries(tmp / "unsearchable/inner");
        int bits = 0;
        bits |= unreadable.outcome == ListingOutcome::permission_denied &&
                        unreadable.error == std::errc::permission_denied
                    ? 1
                    : 0;
        bits |=
            unreachable.outcome == ListingOutcome::permission_denied && unreachable.entries.empty() ? 2 : 0;
        return bits;
    });
    // A negative status means privileges could not be dropped, so the test is skipped.
    if (status < 0) {
        QSKIP("cannot drop privileges here");
    }
    // 3 means both bits were set: 1 | 2.
    QCOMPARE(status, 3);
}

// 25 levels of 200-byte names plus the TempDir path go beyond PATH_MAX; list_entries must still
// reach the leaf.
void TestEntryListing::path_longer_than_path_max() {
    TempDir tmp;
    const std::string part(200, 'd');
    // Too long for one system call: built one step at a time.
    std::string path = tmp.path();
    // O_PATH descriptors serve only as bases for the *at calls, each level opened relative to the
    // one before.
    int dir = ::open(path.c_str(), O_PATH | O_DIRECTORY);
    for (int depth = 0; depth < 25; ++depth) {
        ::mkdirat(dir, part.c_str(), 0755);
        const int next = ::openat(dir, part.c_str(), O_PATH | O_DIRECTORY);
        ::close(dir);
        dir = next;
        path += "/" + part;
    }
    // The leaf holds 3 bytes, checked as its size at the end.
    const int file = ::openat(dir, "leaf.txt", O_WRONLY | O_CREAT, 0644);
    QVERIFY(file >= 0);
    QCOMPARE(::write(file, "abc", 3), ssize_t{3});
    ::close(file);
    ::close(dir);
    QVERIFY(path.size() > PATH_MAX);

    const EntryListing listing = list_entries(path);
    QCOMPARE(listing.outcome, ListingOutcome::ok);
    QCOMPARE(listing.entries.size(), std::size_t{1});
    QCOMPARE(listing.entries[0].name, std::string("leaf.txt"));
    QCOMPARE(listing.entries[0].size_bytes, std::optional<std::uint64_t>(3));
}

QTEST_GUILESS_MAIN(TestEntryListing)
#include "test_entry_listing.moc"
