/*
 * Exercises races against other programs by passing RemovalHooks whose on_listed callback changes
 * the tree right after a chosen directory has been listed and before its entries are handled.
 * after_listing wraps a change so it fires only when the listed path equals the given string
 * exactly, which makes the form of the reported path matter. The tests check that a subdirectory
 * replaced by a link or by another directory is refused with the symlink refusal, and that one
 * replaced by a file gives ENOTDIR. They also check that an entry created too late leaves
 * ENOTEMPTY, and that an entry removed meanwhile gives ENOENT.
 */
#include "removal_support.h"

#include <QTest>
#include <cstdio>

using namespace vazere::test;
using vazere::delete_folder;
using vazere::RemovalHooks;
using vazere::RemovalRefusal;

namespace {

// std::rename replaces the target if one exists; any failure aborts the test through fail.
void rename_entry(const std::string& from, const std::string& to) {
    if (std::rename(from.c_str(), to.c_str()) != 0) {
        fail("rename " + from);
    }
}

// Hooks that run `change` once, right after the directory `dir` has been listed.
RemovalHooks after_listing(const std::string& dir, std::function<void()> change) {
    RemovalHooks hooks;
    // dir and change are captured by value, so the hooks stay usable after the caller's locals are
    // gone; the comparison is exact, so root and root plus "/" do not match each other.
    hooks.on_listed = [dir, change = std::move(change)](std::string_view listed) {
        if (listed == dir) {
            change();
        }
    };
    return hooks;
}

} // namespace

// Other programs may change the tree while it is being removed; the hooks make those changes
// happen between the listing of a directory and the handling of its entries.
class TestRemovalRaces : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void lists_each_directory_by_full_path();
    void refuses_subdirectory_swapped_for_link();
    void refuses_subdirectory_swapped_for_other_directory();
    void reports_subdirectory_swapped_for_file();
    void reads_whole_listing_before_removing();
    void reports_entry_removed_meanwhile();
};

void TestRemovalRaces::lists_each_directory_by_full_path() {
    TempDir tmp;
    const std::string root = tmp / ".gemini";
    make_file(root + "/x/y/z.txt");
    std::vector<std::string> listed;
    RemovalHooks hooks;
    hooks.on_listed = [&](std::string_view dir) { listed.emplace_back(dir); };

    // The operand carries a trailing slash to show how listed paths are formed.
    const auto result = delete_folder(root + "/", hooks);
    QCOMPARE(result, removed());
    // The operand is reported as passed, trailing slash kept, while subdirectories are joined with
    // a single slash: root plus "/" then root plus "/x", not root plus "//x".
    const std::vector<std::string> expected = {root + "/", root + "/x", root + "/x/y"};
    QCOMPARE(listed.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        QCOMPARE(bytes(listed[i]), bytes(expected[i]));
    }
    QVERIFY(!exists(root));
}

void TestRemovalRaces::refuses_subdirectory_swapped_for_link() {
    TempDir tmp;
    const std::string outside = tmp / "outside";
    make_file(outside + "/keep.txt");
    const std::string root = tmp / ".claude";
    make_file(root + "/sub/file.txt");
    const auto hooks = after_listing(root, [&] {
        // After the listing, sub is moved away and a link to outside takes its name, so the name
        // from the listing now leads out of the tree.
        rename_entry(root + "/sub", tmp / "moved");
        make_symlink(outside, root + "/sub");
    });

    const auto result = delete_folder(root, hooks);
    QVERIFY(!result.success);
    QCOMPARE(result, refused_as(RemovalRefusal::symlink));
    QVERIFY(exists(outside + "/keep.txt"));
    // The link that took sub's place is left in place, not removed.
    QVERIFY(exists(root + "/sub"));
}

void TestRemovalRaces::refuses_subdirectory_swapped_for_other_directory() {
    TempDir tmp;
    const std::string other = tmp / "other";
    make_file(other + "/keep.txt");
    const std::string root = tmp / ".claude";
    make_file(root + "/sub/file.txt");
    const auto hooks = after_listing(root, [&] {
        rename_entry(root + "/sub", tmp / "moved");
        // A different directory now sits under the listed name; it is refused under the same
        // refusal as a link, so its keep.txt survives.
        rename_entry(other, root + "/sub");
    });

    const auto result = delete_folder(root, hooks);
    QVERIFY(!result.success);
    QCOMPARE(result, refused_as(RemovalRefusal::symlink));
    QVERIFY(exists(root + "/sub/keep.txt"));
}

void TestRemovalRaces::reports_subdirectory_swapped_for_file() {
    TempDir tmp;
    const std::string root = tmp / ".claude";
    make_file(root + "/sub/file.txt");
    const auto hooks = after_listing(root, [&] {
        rename_entry(root + "/sub", tmp / "moved");
        // sub becomes a regular file after the listing, so the removal meets a file where it
        // listed a directory and reports ENOTDIR for "sub".
        make_file(root + "/sub");
    });

    const auto result = delete_folder(root, hooks);
    QVERIFY(!result.success);
    QCOMPARE(result, failed_with(ENOTDIR, "sub"));
    QVERIFY(exists(root + "/sub"));
}

void TestRemovalRaces::reads_whole_listing_before_removing() {
    // An entry created after its directory was listed is not removed, so the directory stays.
    TempDir tmp;
    const std::string root = tmp / "node_modules";
    make_file(root + "/pkg/index.js");
    // late.js appears after pkg was listed, so only index.js is removed and removing pkg fails
    // with ENOTEMPTY naming "pkg".
    const auto hooks = after_listing(root + "/pkg", [&] { make_file(root + "/pkg/late.js"); });

    const auto result = delete_folder(root, hooks);
    QVERIFY(!result.success);
    QCOMPARE(result, failed_with(ENOTEMPTY, "pkg"));
    QVERIFY(!exists(root + "/pkg/index.js"));
    QVERIFY(exists(root + "/pkg/late.js"));

    // A second run over what is left: pkg, still holding late.js, is now removed, but late.txt
    // appears after the top listing, so removing the operand fails and the error names the full
    // root path.
    const auto top_hooks = after_listing(root, [&] { make_file(root + "/late.txt"); });
    const auto top_result = delete_folder(root, top_hooks);
    QVERIFY(!top_result.success);
    QCOMPARE(top_result, failed_with(ENOTEMPTY, root));
    QVERIFY(!exists(root + "/pkg"));
    QVERIFY(exists(root + "/late.txt"));
}

void TestRemovalRaces::reports_entry_removed_meanwhile() {
    TempDir tmp;
    const std::string root = tmp / ".cursor";
    make_file(root + "/a.txt");
    // a.txt vanishes after the listing; the removal reports ENOENT for it rather than taking the
    // missing entry as already removed.
    const auto hooks = after_listing(root, [&] { ::unlink((root + "/a.txt").c_str()); });

    const auto result = delete_folder(root, hooks);
    QVERIFY(!result.success);
    QCOMPARE(result, failed_with(ENOENT, "a.txt"));
}

QTEST_GUILESS_MAIN(TestRemovalRaces)
#include "test_removal_races.moc"
