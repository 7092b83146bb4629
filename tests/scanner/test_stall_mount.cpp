// The FUSE mount whose requests can be held, which tests of a stuck file system rely on.

#include "stall_mount.h"

#include <QtTest>
#include <dirent.h>
#include <fstream>
#include <future>
#include <set>
#include <sstream>
#include <sys/stat.h>

using namespace vazere::test;
using namespace std::chrono_literals;

namespace {

// The names in a directory, through opendir/readdir.
std::set<std::string> list(const std::string& path) {
    std::set<std::string> names;
    DIR* dir = ::opendir(path.c_str());
    if (dir == nullptr) {
        throw std::runtime_error("opendir " + path);
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.insert(name);
        }
    }
    ::closedir(dir);
    return names;
}

// True when `path` is a mount point of this process's namespace (mountinfo's fifth field).
bool mounted(const std::string& path) {
    std::ifstream mounts("/proc/self/mountinfo");
    std::string line;
    while (std::getline(mounts, line)) {
        std::istringstream fields(line);
        std::string field;
        for (int i = 0; i < 5 && fields >> field; ++i) {
        }
        if (field == path) {
            return true;
        }
    }
    return false;
}

enum class Call { list, stat, unlink, rmdir };

// 0 when the call succeeded, else its errno.
int call(Call kind, const std::string& path) {
    struct stat status {};
    switch (kind) {
    case Call::list:
        return list(path).contains("file") ? 0 : ENOENT;
    case Call::stat:
        return ::lstat(path.c_str(), &status) == 0 ? 0 : errno;
    case Call::unlink:
        return ::unlink(path.c_str()) == 0 ? 0 : errno;
    case Call::rmdir:
        return ::rmdir(path.c_str()) == 0 ? 0 : errno;
    }
    return EINVAL;
}

} // namespace

Q_DECLARE_METATYPE(Call)

class TestStallMount : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void blocks_until_released_data();
    void blocks_until_released();
    void unmounts_while_blocked();
};

void TestStallMount::init() {
    if (const auto reason = fuse_unavailable_reason()) {
        QSKIP(reason->c_str());
    }
}

void TestStallMount::blocks_until_released_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("path"); // relative to the mount
    QTest::addColumn<Call>("kind");
    QTest::addRow("listing") << "readdir"
                             << "held" << Call::list;
    QTest::addRow("look-up") << "getattr"
                             << "held/file" << Call::stat;
    QTest::addRow("unlink") << "unlink"
                            << "held/file" << Call::unlink;
    QTest::addRow("rmdir") << "rmdir"
                           << "held/empty" << Call::rmdir;
}

// A held request waits in the kernel while other requests are answered, and returns once released.
void TestStallMount::blocks_until_released() {
    QFETCH(QString, operation);
    QFETCH(QString, path);
    QFETCH(Call, kind);
    StallMount mount;
    make_file(mount.backing() + "/held/file", 10);
    make_dirs(mount.backing() + "/held/empty");
    make_file(mount.backing() + "/other/file", 3);

    mount.block(operation.toStdString(), path.toStdString());
    const std::string target = mount.mount_point() + "/" + path.toStdString();
    auto held = std::async(std::launch::async, [&] { return call(kind, target); });
    // Nothing held may outlive a failed check: the call could not be waited for.
    const auto release_on_exit = qScopeGuard([&] {
        try {
            mount.release();
        } catch (const std::exception&) {
            // The file system is gone, and with it what it held.
        }
    });
    QVERIFY(mount.wait_blocked(1, 10s));
    QCOMPARE(held.wait_for(200ms), std::future_status::timeout);
    // Another request on the same file system goes through meanwhile.
    QCOMPARE(list(mount.mount_point() + "/other"), std::set<std::string>{"file"});

    mount.release();
    QCOMPARE(held.wait_for(10s), std::future_status::ready);
    QCOMPARE(held.get(), 0);
    QCOMPARE(mount.blocked(), 0);
}

// Unmounting never waits for a request still held, nor for a program holding the mount open.
void TestStallMount::unmounts_while_blocked() {
    auto mount = std::make_unique<StallMount>();
    make_file(mount->backing() + "/held/file", 1);
    const std::string mount_point = mount->mount_point();
    QVERIFY(mounted(mount_point));
    mount->block("readdir", "held");
    DIR* busy = ::opendir(mount_point.c_str()); // keeps the mount in use past the unmount
    QVERIFY(busy != nullptr);
    auto held = std::async(std::launch::async, [&] { return call(Call::list, mount_point + "/held"); });
    QVERIFY(mount->wait_blocked(1, 10s));

    QElapsedTimer timer;
    timer.start();
    mount.reset();
    QVERIFY2(timer.elapsed() < 15000, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(held.wait_for(10s), std::future_status::ready);
    ::closedir(busy);
    QVERIFY(!mounted(mount_point));
}

QTEST_GUILESS_MAIN(TestStallMount)
#include "test_stall_mount.moc"
