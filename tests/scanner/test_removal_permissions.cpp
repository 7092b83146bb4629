/*
 * Runs removals as the user "nobody" through delete_unprivileged, after giving the tree to that
 * user with chown_to_nobody and then narrowing modes or giving single entries to root. Each test
 * sets up one kind of denial and checks both the errno and the subject the result reports, and
 * what is left on disk. For an entry inside the tree the subject is its bare name. For the operand
 * itself, or anything that keeps the operand from being reached or removed, it is the full path as
 * passed.
 */
#include "removal_support.h"

#include <QTest>
#include <algorithm>

using namespace vazere::test;
using vazere::RemovalRefusal;

namespace {

// Aborts the test through fail when chmod does not succeed, so a setup step that did not take
// effect cannot pass unnoticed.
void set_mode(const std::string& path, mode_t mode) {
    if (::chmod(path.c_str(), mode) != 0) {
        fail("chmod " + path);
    }
}

// lchown changes the entry itself, not what a link points to; giving ownership to uid and gid 0
// needs the privilege to change owners.
void give_to_root(const std::string& path) {
    if (::lchown(path.c_str(), 0, 0) != 0) {
        fail("lchown " + path);
    }
}

} // namespace

// Root ignores permission bits, so every removal here runs in a child that is "nobody".
class TestRemovalPermissions : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void ends_at_first_failure_in_listing_order();
    void reports_unreadable_subdirectory();
    void reports_unsearchable_subdirectory();
    void name_with_single_quote_stands_in_double_quotes();
    void reports_operation_not_permitted();
    void reports_path_below_unsearchable_directory();
    void reports_unreadable_path();
    void keeps_emptied_path_in_read_only_parent();
    void reports_file_path_in_read_only_directory();
};

// Runs delete_folder as "nobody" into `result`, or skips the test where that is impossible.
#define DELETE_AS_NOBODY(result, path)                                                                       \
    const auto result##_reply = delete_unprivileged(path);                                                   \
    if (!result##_reply) {                                                                                   \
        QSKIP("cannot run a child as the user nobody here");                                                 \
    }                                                                                                        \
    const vazere::RemovalResult& result = *result##_reply

void TestRemovalPermissions::ends_at_first_failure_in_listing_order() {
    TempDir tmp;
    const std::string root = tmp / ".gemini";
    make_file(root + "/a.txt");
    make_file(root + "/sub/b.txt");
    make_file(root + "/c.txt");
    chown_to_nobody(root);
    // With mode 0555 "nobody" can still list and enter sub but cannot unlink b.txt, so the first
    // failure happens inside sub.
    set_mode(root + "/sub", 0555);
    // Taken before the removal as the order in which the removal is expected to meet the entries.
    const std::vector<std::string> order = listing_order(root);
    const auto sub_position = std::find(order.begin(), order.end(), "sub");

    DELETE_AS_NOBODY(result, root);
    QVERIFY(!result.success);
    // The walk ends at this first failure; entries later in the listing are not attempted.
    QCOMPARE(result, failed_with(EACCES, "b.txt"));
    // The error concerns the entry inside the tree, not the path asked for.
    QCOMPARE(result.error, std::error_code(EACCES, std::generic_category()));
    QCOMPARE(bytes(result.subject), QByteArray("b.txt"));
    QCOMPARE(result.refusal, vazere::RemovalRefusal::none);
    // What the listing gave before "sub" is gone; "sub", b.txt and what came after stay.
    for (auto name = order.begin(); name != order.end(); ++name) {
        // If the listing gives c.txt, sub, a.txt, then c.txt must be gone while sub and a.txt
        // stay.
        QCOMPARE(exists(root + "/" + *name), name >= sub_position);
    }
    QVERIFY(exists(root + "/sub/b.txt"));
}

void TestRemovalPermissions::reports_unreadable_subdirectory() {
    TempDir tmp;
    const std::string root = tmp / ".claude";
    make_file(root + "/noread/inside.txt");
    chown_to_nobody(root);
    // Mode 0300 allows writing and searching but not reading, so the directory cannot be listed
    // and the error names it.
    set_mode(root + "/noread", 0300);

    DELETE_AS_NOBODY(result, root);
    QVERIFY(!result.success);
    QCOMPARE(result, failed_with(EACCES, "noread"));
    QVERIFY(exists(root + "/noread/inside.txt"));
}

void TestRemovalPermissions::reports_unsearchable_subdirectory() {
    // Listable but not searchable: the status of its subdirectory cannot be read.
    TempDir tmp;
    const std::string root = tmp / ".cursor";
    make_dirs(root + "/nosearch/inner");
    chown_to_nobody(root);
    // Mode 0600 allows listing but not search, so "inner" shows up in the listing but looking it
    // up fails, and the error names "inner".
    set_mode(root + "/nosearch", 0600);

    DELETE_AS_NOBODY(result, root);
    QVERIFY(!result.success);
    QCOMPARE(result, failed_with(EACCES, "inner"));
    // Search permission is given back before looking inside nosearch.
    set_mode(root + "/nosearch", 0700);
    QVERIFY(exists(root + "/nosearch/inner"));
}

void TestRemovalPermissions::name_with_single_quote_stands_in_double_quotes() {
    TempDir tmp;
    const std::string root = tmp / ".aider";
    make_file(root + "/it's.txt");
    chown_to_nobody(root);
    // The operand itself is read-only, so unlinking its only entry fails; the expected subject is
    // the raw name, quote included.
    set_mode(root, 0555);

    DELETE_AS_NOBODY(result, root);
    QVERIFY(!result.success);
    QCOMPARE(result, failed_with(EACCES, "it's.txt"));
    QVERIFY(exists(root + "/it's.txt"));
}

void TestRemovalPermissions::reports_operation_not_permitted() {
    // In a sticky directory only a file's owner may remove it.
    TempDir tmp;
    const std::string root = tmp / "node_modules";
    make_file(root + "/shared/theirs.txt");
    chown_to_nobody(root);
    // shared and theirs.txt go to root while their parent stays with "nobody", so the block comes
    // only from the sticky bit.
    give_to_root(root + "/shared");
    give_to_root(root + "/shared/theirs.txt");
    // 01777 lets anyone write into shared, so the denial comes from the sticky bit alone and is
    // EPERM, not EACCES.
    set_mode(root + "/shared", 01777);

    DELETE_AS_NOBODY(result, root);
    QVERIFY(!result.success);
    QCOMPARE(result, failed_with(EPERM, "theirs.txt"));
    QVERIFY(exists(root + "/shared/theirs.txt"));
}

void TestRemovalPermissions::reports_path_below_unsearchable_directory() {
    TempDir tmp;
    const std::string locked = tmp / "locked";
    const std::string path = locked + "/.gemini";
    make_file(path + "/keep.txt");
    chown_to_nobody(locked);
    // Mode 0600 on the parent blocks lookup of the operand, so the error names the full path asked
    // for and nothing inside is touched.
    set_mode(locked, 0600);

    DELETE_AS_NOBODY(result, path);
    QVERIFY(!result.success);
    QCOMPARE(result, failed_with(EACCES, path));
    set_mode(locked, 0700);
    QVERIFY(exists(path + "/keep.txt"));
}

void TestRemovalPermissions::reports_unreadable_path() {
    TempDir tmp;
    const std::string path = tmp / ".gemini";
    make_file(path + "/keep.txt");
    chown_to_nobody(path);
    // The operand itself cannot be listed, so the error names it rather than any entry inside.
    set_mode(path, 0300);

    DELETE_AS_NOBODY(result, path);
    QVERIFY(!result.success);
    QCOMPARE(result, failed_with(EACCES, path));
    QVERIFY(exists(path + "/keep.txt"));
}

void TestRemovalPermissions::keeps_emptied_path_in_read_only_parent() {
    // Everything inside goes; the directory itself cannot leave its parent, and the error names it.
    TempDir tmp;
    const std::string parent = tmp / "project";
    const std::string path = parent + "/node_modules";
    make_file(path + "/pkg/index.js");
    chown_to_nobody(path);
    // "nobody" owns path and can empty it, but the read-only parent blocks removing path itself,
    // so the error names the operand and the test checks the directory is left empty.
    set_mode(parent, 0555);

    DELETE_AS_NOBODY(result, path);
    QVERIFY(!result.success);
    QCOMPARE(result, failed_with(EACCES, path));
    QVERIFY(exists(path));
    QVERIFY(listing_order(path).empty());
}

void TestRemovalPermissions::reports_file_path_in_read_only_directory() {
    TempDir tmp;
    const std::string dir = tmp / ".codeium";
    const std::string path = dir + "/file.txt";
    make_file(path);
    chown_to_nobody(dir);
    // The operand is a file, and its read-only directory blocks unlinking it, so the error names
    // the full path.
    set_mode(dir, 0555);

    DELETE_AS_NOBODY(result, path);
    QVERIFY(!result.success);
    QCOMPARE(result, failed_with(EACCES, path));
    QVERIFY(exists(path));
}

QTEST_GUILESS_MAIN(TestRemovalPermissions)
#include "test_removal_permissions.moc"
