#include "removal_support.h"
#include "vazere_scanner.h"

#include <QTest>
#include <sched.h>
#include <sys/mount.h>

using namespace vazere::test;
using vazere::RemovalRefusal;
using vazere::VazereScanner;

namespace {

// Runs the test's own process in `directory` for the life of the object.
class WorkingDirectory {
public:
    explicit WorkingDirectory(const std::string& directory)
        : saved_(::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC)) {
        if (saved_ < 0 || ::chdir(directory.c_str()) != 0) {
            fail("chdir " + directory);
        }
    }
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;
    ~WorkingDirectory() {
        [[maybe_unused]] const int ignored = ::fchdir(saved_);
        ::close(saved_);
    }

private:
    int saved_;
};

// What a removal in a chroot gave back: a result, or why the chroot could not be made.
struct ChrootOutcome {
    std::optional<vazere::RemovalResult> result;
    QByteArray skip_reason;
};

// delete_folder(path) in a forked child with a private mount namespace whose root is
// `new_root`, a plain directory that is no mount point.
ChrootOutcome delete_in_chroot(const std::string& new_root, const std::string& path) {
    // Run as the child's body, not as its preparation, so that the child can say why it could
    // not isolate itself.
    const auto isolated_removal = [&] {
        // Mounts made or changed here stay out of the rest of the system.
        const bool isolated =
            ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        if (!isolated || ::chroot(new_root.c_str()) != 0 || ::chdir("/") != 0) {
            return "S" + std::string(isolated ? "chroot" : "unshare(CLONE_NEWNS)") + " failed (" +
                   std::strerror(errno) + "); it needs root with " +
                   (isolated ? "CAP_SYS_CHROOT" : "CAP_SYS_ADMIN");
        }
        return reply_of(vazere::delete_folder(path, {}));
    };
    const std::optional<std::string> reply = run_in_child([] { return true; }, isolated_removal);
    if (!reply || reply->empty()) {
        fail("the chroot child did not report");
    }
    ChrootOutcome outcome;
    if (reply->front() == 'S') {
        outcome.skip_reason = bytes(reply->substr(1));
    } else {
        outcome.result = result_of(*reply);
    }
    return outcome;
}

} // namespace

// Operands that name a directory other than by its own name: "." and ".." as the last part, and
// the process's root directory by any path.
class TestRemovalOperands : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void refuses_dot_operands_data();
    void refuses_dot_operands();
    void removes_names_made_of_dots_data();
    void removes_names_made_of_dots();
    void refuses_root_of_chroot_data();
    void refuses_root_of_chroot();
};

void TestRemovalOperands::refuses_dot_operands_data() {
    QTest::addColumn<QByteArray>("operand");
    // Empty: the operand is taken below the temporary directory; otherwise the test's process
    // runs in this directory below it and the operand is passed as it is.
    QTest::addColumn<QByteArray>("working_directory");
    QTest::addRow("link/.") << QByteArray("t/link/.") << QByteArray();
    QTest::addRow("link/./") << QByteArray("t/link/./") << QByteArray();
    QTest::addRow("link/.//") << QByteArray("t/link/.//") << QByteArray();
    QTest::addRow("sub/..") << QByteArray("t/sub/..") << QByteArray();
    QTest::addRow("sub/../") << QByteArray("t/sub/../") << QByteArray();
    QTest::addRow("sub/../.") << QByteArray("t/sub/../.") << QByteArray();
    QTest::addRow("link/..") << QByteArray("t/link/..") << QByteArray();
    QTest::addRow("file/.") << QByteArray("t/keep.txt/.") << QByteArray();
    QTest::addRow(". from the directory") << QByteArray(".") << QByteArray("t");
    QTest::addRow("./ from the directory") << QByteArray("./") << QByteArray("t");
    QTest::addRow(".. from a subdirectory") << QByteArray("..") << QByteArray("t/sub");
    QTest::addRow("../ from a subdirectory") << QByteArray("../") << QByteArray("t/sub");
    QTest::addRow("relative sub/..") << QByteArray("sub/..") << QByteArray("t");
    QTest::addRow("relative ./sub/.") << QByteArray("./sub/.") << QByteArray("t");
}

void TestRemovalOperands::refuses_dot_operands() {
    QFETCH(QByteArray, operand);
    QFETCH(QByteArray, working_directory);
    TempDir tmp;
    const std::string tree = tmp / "t";
    const std::string outside = tmp / "outside";
    make_file(tree + "/keep.txt", 1);
    make_file(tree + "/sub/inner.txt", 1);
    make_file(tree + "/sibling/s.txt", 1);
    make_file(outside + "/o.txt", 1);
    make_symlink(outside, tree + "/link");

    vazere::RemovalResult result;
    std::string path;
    if (working_directory.isEmpty()) {
        path = tmp / operand.toStdString();
        result = VazereScanner::delete_folder(path);
    } else {
        path = operand.toStdString();
        const WorkingDirectory inside(tmp / working_directory.toStdString());
        result = VazereScanner::delete_folder(path);
    }
    QCOMPARE(result, refused_as(RemovalRefusal::dot));
    QVERIFY(!result.success);
    for (const std::string& kept : {tree + "/keep.txt", tree + "/sub/inner.txt", tree + "/sibling/s.txt",
                                    outside + "/o.txt", tree + "/link"}) {
        QVERIFY2(exists(kept), kept.c_str());
    }
}

void TestRemovalOperands::removes_names_made_of_dots_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("operand");
    QTest::addRow("...") << QByteArray("...") << QByteArray("t/...");
    QTest::addRow("..a") << QByteArray("..a") << QByteArray("t/..a");
    QTest::addRow("a..") << QByteArray("a..") << QByteArray("t/a..");
    QTest::addRow(".a with a trailing slash") << QByteArray(".a") << QByteArray("t/.a/");
    QTest::addRow(". in the middle") << QByteArray("x") << QByteArray("t/./x");
    QTest::addRow(".. in the middle") << QByteArray("x") << QByteArray("t/sub/../x");
}

// Only a last part that is exactly "." or ".." is refused.
void TestRemovalOperands::removes_names_made_of_dots() {
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, operand);
    TempDir tmp;
    const std::string tree = tmp / "t";
    make_file(tree + "/" + name.toStdString() + "/inner.txt", 1);
    make_file(tree + "/keep.txt", 1);
    make_dirs(tree + "/sub");
    const std::string path = tmp / operand.toStdString();

    const auto result = VazereScanner::delete_folder(path);
    QCOMPARE(result, removed());
    QVERIFY(result.success);
    QVERIFY(!exists(tree + "/" + name.toStdString()));
    QVERIFY(exists(tree + "/keep.txt"));
}

void TestRemovalOperands::refuses_root_of_chroot_data() {
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<vazere::RemovalRefusal>("refusal");
    const auto root_refusal = vazere::RemovalRefusal::root;
    const auto dot_refusal = vazere::RemovalRefusal::dot;
    QTest::addRow("/") << QByteArray("/") << root_refusal;
    QTest::addRow("//") << QByteArray("//") << root_refusal;
    QTest::addRow("///") << QByteArray("///") << root_refusal;
    QTest::addRow("/./") << QByteArray("/./") << dot_refusal;
    QTest::addRow("/sub/..") << QByteArray("/sub/..") << dot_refusal;
    QTest::addRow("link to /") << QByteArray("/to-root") << root_refusal;
    QTest::addRow("link to / with a slash") << QByteArray("/to-root/") << root_refusal;
    QTest::addRow("relative link up to /") << QByteArray("/sub/up") << root_refusal;
}

// In a chroot or a container whose root is a plain directory, the root is no mount point: only
// its device and inode tell it.
void TestRemovalOperands::refuses_root_of_chroot() {
    QFETCH(QByteArray, path);
    QFETCH(vazere::RemovalRefusal, refusal);
    TempDir tmp;
    const std::string new_root = tmp / "root";
    make_file(new_root + "/keep.txt", 1);
    make_file(new_root + "/sub/inner.txt", 1);
    make_symlink("/", new_root + "/to-root");
    make_symlink("..", new_root + "/sub/up");

    const ChrootOutcome outcome = delete_in_chroot(new_root, path.toStdString());
    if (!outcome.result) {
        QSKIP(outcome.skip_reason.constData());
    }
    QCOMPARE(*outcome.result, refused_as(refusal));
    for (const std::string& kept :
         {new_root + "/keep.txt", new_root + "/sub/inner.txt", new_root + "/to-root", new_root + "/sub/up"}) {
        QVERIFY2(exists(kept), kept.c_str());
    }
}

QTEST_GUILESS_MAIN(TestRemovalOperands)
#include "test_removal_operands.moc"
