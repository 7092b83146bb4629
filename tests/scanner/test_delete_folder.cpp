/*
 * Checks that VazereScanner::delete_folder removes the named path and everything under it,
 * whatever kinds of entries it holds, without following any symbolic link below it. It must refuse
 * a path that is itself a link to a directory, and report the errno together with the exact path
 * bytes when the path cannot be reached. Each test builds a fixture under a fresh TempDir and
 * calls delete_folder once. It then compares the result with removed(), refused_as() or
 * failed_with() and checks what is left on disk. The two local helpers create the special files
 * the tests need and stop the test through fail() when their system call does not succeed.
 */
#include "removal_support.h"
#include "vazere_scanner.h"

#include <QTest>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>

using namespace vazere::test;
using vazere::RemovalRefusal;
using vazere::VazereScanner;

namespace {

// Creates a named pipe with mode 0644; this code never opens it, so no call blocks waiting for a
// writer.
void make_fifo(const std::string& path) {
    if (::mkfifo(path.c_str(), 0644) != 0) {
        fail("mkfifo " + path);
    }
}

// Binds a Unix stream socket to the path so that a socket file appears there; the file stays on
// disk after the descriptor is closed.
void make_socket(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path has a fixed size that must also hold the terminating NUL, so a path exactly that
    // long is rejected too; deep temporary paths can reach this limit.
    if (path.size() >= sizeof address.sun_path) {
        fail("socket path too long: " + path);
    }
    // Copies size() + 1 bytes so the NUL terminator comes along.
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // bind is tried only when socket succeeded, so a failure of either call ends in the same
    // message.
    const bool bound =
        fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    if (!bound) {
        fail("bind " + path);
    }
}

} // namespace

class TestDeleteFolder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void removes_empty_directory();
    void removes_whole_tree();
    void removes_single_entry_data();
    void removes_single_entry();
    void never_follows_links_below_path();
    void refuses_path_that_is_link_to_directory_data();
    void refuses_path_that_is_link_to_directory();
    void reports_missing_path();
    void reports_path_below_a_file();
    void failure_carries_raw_path_bytes();
};

// The parent TempDir must survive, showing that only the named directory is removed.
void TestDeleteFolder::removes_empty_directory() {
    TempDir tmp;
    const std::string path = tmp / ".gemini";
    make_dirs(path);

    const auto result = VazereScanner::delete_folder(path);
    QVERIFY(result.success);
    QCOMPARE(result, removed());
    QVERIFY(!exists(path));
    QVERIFY(exists(tmp.path()));
}

// The tree holds names with quotes, a tab, a newline and bytes that are not valid UTF-8, plus a
// FIFO, a socket, a hard link and empty nested directories, so the removal must handle raw names
// and every entry kind.
void TestDeleteFolder::removes_whole_tree() {
    TempDir tmp;
    const std::string root = tmp / "node_modules";
    make_file(root + "/a.txt", 100);
    make_file(root + "/pkg/lib/index.js", 10);
    make_file(root + "/pkg/lib/deep/er/still.js", 1);
    make_dirs(root + "/empty/inner");
    make_file(root + "/it's \"quoted\".txt");
    make_file(root + "/tab\there/new\nline");
    make_file(root + "/bad\xff\xfe-utf8/caf\xc3\xa9");
    make_fifo(root + "/pkg/pipe");
    make_socket(root + "/sock");
    // pkg/hard shares an inode with a.txt, so the same file is reached under two names.
    if (::link((root + "/a.txt").c_str(), (root + "/pkg/hard").c_str()) != 0) {
        QFAIL("link");
    }

    const auto result = VazereScanner::delete_folder(root);
    QCOMPARE(result, removed());
    QVERIFY(result.success);
    QVERIFY(!exists(root));
}

// Each row names the kind of non-directory entry placed at the path itself.
void TestDeleteFolder::removes_single_entry_data() {
    QTest::addColumn<QString>("kind");
    QTest::addRow("regular file") << QStringLiteral("file");
    QTest::addRow("named pipe") << QStringLiteral("fifo");
    QTest::addRow("socket") << QStringLiteral("socket");
    QTest::addRow("link to file, target kept") << QStringLiteral("link-to-file");
    QTest::addRow("dangling link") << QStringLiteral("dangling");
    QTest::addRow("loop of links") << QStringLiteral("loop");
}

// target.txt exists in every row, so the last check shows that a link to it is removed while its
// target stays.
void TestDeleteFolder::removes_single_entry() {
    QFETCH(QString, kind);
    TempDir tmp;
    const std::string path = tmp / "entry";
    const std::string target = tmp / "target.txt";
    make_file(target, 7);
    if (kind == QLatin1String("file")) {
        make_file(path, 5);
    } else if (kind == QLatin1String("fifo")) {
        make_fifo(path);
    } else if (kind == QLatin1String("socket")) {
        make_socket(path);
    } else if (kind == QLatin1String("link-to-file")) {
        make_symlink(target, path);
    } else if (kind == QLatin1String("dangling")) {
        make_symlink(tmp / "nowhere", path);
    } else {
        // entry and other point at each other, so resolving either fails; the removal must unlink
        // entry without resolving it.
        make_symlink(tmp / "other", path);
        make_symlink(path, tmp / "other");
    }

    const auto result = VazereScanner::delete_folder(path);
    QCOMPARE(result, removed());
    QVERIFY(result.success);
    QVERIFY(!exists(path));
    QVERIFY(exists(target));
}

// The links point outside the root, to "/", to the TempDir above it, nowhere, and at themselves;
// following any of them would delete or reach files outside, which the keep checks catch.
void TestDeleteFolder::never_follows_links_below_path() {
    TempDir tmp;
    const std::string outside = tmp / "outside";
    make_file(outside + "/keep.txt", 10);
    make_file(outside + "/sub/keep2.txt", 10);
    const std::string root = tmp / ".claude";
    make_dirs(root + "/inner");
    make_symlink(outside, root + "/link-to-dir");
    make_symlink(outside + "/keep.txt", root + "/inner/link-to-file");
    make_symlink(tmp / "nowhere", root + "/dangling");
    make_symlink("/", root + "/link-to-root");
    make_symlink(tmp.path(), root + "/inner/link-to-parent");
    // The relative target "loop" names the link itself.
    make_symlink("loop", root + "/loop");

    const auto result = VazereScanner::delete_folder(root);
    QCOMPARE(result, removed());
    QVERIFY(result.success);
    QVERIFY(!exists(root));
    QVERIFY(exists(outside + "/keep.txt"));
    QVERIFY(exists(outside + "/sub/keep2.txt"));
}

void TestDeleteFolder::refuses_path_that_is_link_to_directory_data() {
    QTest::addColumn<QString>("suffix");
    QTest::addRow("link") << QString();
    // A trailing slash makes the kernel follow the link; the removal still must not.
    QTest::addRow("link with trailing slash") << QStringLiteral("/");
}

void TestDeleteFolder::refuses_path_that_is_link_to_directory() {
    QFETCH(QString, suffix);
    TempDir tmp;
    const std::string target = tmp / "real";
    make_file(target + "/keep.txt", 10);
    const std::string link = tmp / ".cursor";
    make_symlink(target, link);
    // The suffix is empty or "/", as set by the data rows.
    const std::string path = link + suffix.toStdString();

    const auto result = VazereScanner::delete_folder(path);
    QVERIFY(!result.success);
    QCOMPARE(result.refusal, vazere::RemovalRefusal::symlink);
    QCOMPARE(result, refused_as(RemovalRefusal::symlink));
    QVERIFY(exists(link));
    QVERIFY(exists(target + "/keep.txt"));
}

// A missing path fails with ENOENT and carries the path.
void TestDeleteFolder::reports_missing_path() {
    TempDir tmp;
    const std::string path = tmp / "gone";

    const auto result = VazereScanner::delete_folder(path);
    QVERIFY(!result.success);
    QCOMPARE(result, failed_with(ENOENT, path));
}

// A leading part is a regular file, so the path fails with ENOTDIR and the file itself must
// survive.
void TestDeleteFolder::reports_path_below_a_file() {
    TempDir tmp;
    make_file(tmp / "file");
    const std::string path = tmp / "file/below";

    const auto result = VazereScanner::delete_folder(path);
    QVERIFY(!result.success);
    QCOMPARE(result, failed_with(ENOTDIR, path));
    QVERIFY(exists(tmp / "file"));
}

void TestDeleteFolder::failure_carries_raw_path_bytes() {
    TempDir tmp;
    // The name contains a newline, a byte that is not valid UTF-8, a quote and a backslash;
    // failed_with gets the same std::string, so the reported path must be these bytes as given.
    const std::string path = tmp / "gone\n\xff'x\\";

    const auto result = VazereScanner::delete_folder(path);
    QVERIFY(!result.success);
    QCOMPARE(result, failed_with(ENOENT, path));
}

// Runs every slot without creating a GUI application object.
QTEST_GUILESS_MAIN(TestDeleteFolder)
#include "test_delete_folder.moc"
