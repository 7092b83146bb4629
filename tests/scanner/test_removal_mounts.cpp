/*
 * Checks that a removal stops at any mount it meets, whether inside the tree, at the operand
 * itself, or mounted over a directory between its listing and its handling, and that a read-only
 * file system is reported as EROFS. Each test builds a tree in a TempDir, mounts with Mount and
 * skips through REQUIRE_MOUNTED where the environment cannot mount, then calls delete_folder. It
 * compares the result with failed_with or refused_as and checks that what lives on the mounted
 * file system is still there.
 */
#include "removal_support.h"
#include "vazere_scanner.h"

#include <QTest>
#include <optional>
#include <sys/mount.h>

using namespace vazere::test;
using vazere::RemovalRefusal;
using vazere::VazereScanner;

// Expands to a bare if statement, so QSKIP returns from the test slot that uses it; it must sit
// directly in the slot body, after the Mount it checks has been constructed.
#define REQUIRE_MOUNTED(mount)                                                                               \
    if (!(mount).mounted()) {                                                                                \
        QSKIP((mount).skip_reason().constData());                                                            \
    }

// A removal never reaches into another mounted file system: it stops at the mount with the error
// that removing the mount point would give.
class TestRemovalMounts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void leaves_file_system_mounted_inside_tree();
    void leaves_bind_mount_of_same_file_system();
    void refuses_path_that_is_mount_root();
    void reports_read_only_file_system();
    void refuses_directory_mounted_over_after_listing();
};

void TestRemovalMounts::leaves_file_system_mounted_inside_tree() {
    TempDir tmp;
    const std::string root = tmp / "node_modules";
    make_dirs(root + "/pkg/mnt");
    Mount mount("tmpfs", root + "/pkg/mnt", "tmpfs", 0);
    REQUIRE_MOUNTED(mount);
    // Created after mounting, so these entries live on the tmpfs rather than in the directory
    // underneath it.
    make_file(root + "/pkg/mnt/keep.txt", 10);
    make_dirs(root + "/pkg/mnt/sub");

    const auto result = VazereScanner::delete_folder(root);
    QVERIFY(!result.success);
    // For an entry met inside the tree the subject is its bare name relative to its parent, here
    // "mnt", not a full path.
    QCOMPARE(result, failed_with(EBUSY, "mnt"));
    QVERIFY(exists(root + "/pkg/mnt/keep.txt"));
    QVERIFY(exists(root + "/pkg/mnt/sub"));
}

void TestRemovalMounts::leaves_bind_mount_of_same_file_system() {
    // Same device on both sides: only the mount-root attribute tells this mount apart.
    TempDir tmp;
    const std::string outside = tmp / "outside";
    make_file(outside + "/keep.txt", 10);
    make_file(outside + "/sub/keep2.txt", 10);
    const std::string root = tmp / ".claude";
    make_dirs(root + "/bind");
    Mount mount(outside, root + "/bind", nullptr, MS_BIND);
    REQUIRE_MOUNTED(mount);

    const auto result = VazereScanner::delete_folder(root);
    QVERIFY(!result.success);
    QCOMPARE(result, failed_with(EBUSY, "bind"));
    // These files are reached through the bind mount, so their survival shows the removal never
    // entered it.
    QVERIFY(exists(outside + "/keep.txt"));
    QVERIFY(exists(outside + "/sub/keep2.txt"));
}

void TestRemovalMounts::refuses_path_that_is_mount_root() {
    TempDir tmp;
    const std::string path = tmp / ".gemini";
    make_dirs(path);
    Mount mount("tmpfs", path, "tmpfs", 0);
    REQUIRE_MOUNTED(mount);
    make_file(path + "/keep.txt", 10);

    const auto result = VazereScanner::delete_folder(path);
    QVERIFY(!result.success);
    // When the operand is itself a mount root, the subject is the path exactly as passed.
    QCOMPARE(result, failed_with(EBUSY, path));
    QVERIFY(exists(path + "/keep.txt"));
}

void TestRemovalMounts::reports_read_only_file_system() {
    TempDir tmp;
    const std::string mount_point = tmp / "ro";
    make_dirs(mount_point);
    Mount mount("tmpfs", mount_point, "tmpfs", 0);
    REQUIRE_MOUNTED(mount);
    const std::string path = mount_point + "/.gemini";
    make_file(path + "/settings.json", 10);
    // The remount comes after settings.json is written, because nothing can be created once the
    // file system is read-only; lacking the privilege to remount skips the test instead of failing
    // it.
    if (::mount(nullptr, mount_point.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
        QSKIP("cannot remount read-only here");
    }

    const auto result = VazereScanner::delete_folder(path);
    QVERIFY(!result.success);
    // The error names the first entry whose removal fails, settings.json, not the operand.
    QCOMPARE(result, failed_with(EROFS, "settings.json"));
    QVERIFY(exists(path + "/settings.json"));
}

void TestRemovalMounts::refuses_directory_mounted_over_after_listing() {
    TempDir tmp;
    const std::string root = tmp / ".cursor";
    make_file(root + "/sub/own.txt");
    std::optional<Mount> late_mount;
    vazere::RemovalHooks hooks;
    // Runs after every directory listing, but mounts only once root has been listed, so the entry
    // "sub" seen in the listing resolves to a different directory by the time it is handled.
    hooks.on_listed = [&](std::string_view dir) {
        if (dir == root) {
            late_mount.emplace("tmpfs", root + "/sub", "tmpfs", 0);
            if (late_mount->mounted()) {
                make_file(root + "/sub/keep.txt");
            }
        }
    };

    // Calls the free function, because only that overload takes hooks.
    const auto result = vazere::delete_folder(root, hooks);
    QVERIFY(late_mount.has_value());
    // Checked only after the removal, because the mount exists only once the hook has run; a
    // failed mount skips the test.
    REQUIRE_MOUNTED(*late_mount);
    QVERIFY(!result.success);
    // A directory mounted over after listing is refused under the same refusal as one swapped for
    // a link.
    QCOMPARE(result, refused_as(RemovalRefusal::symlink));
    QVERIFY(exists(root + "/sub/keep.txt"));
}

QTEST_GUILESS_MAIN(TestRemovalMounts)
#include "test_removal_mounts.moc"
