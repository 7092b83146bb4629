// `vazere scan` stopped by Ctrl-C while a walk thread waits in the kernel for a file system that no
// longer answers: what was found is printed and the output closed at once, and the program ends
// with 130 once the file system lets its thread go.

#include "fixture_tree.h"
#include "stall_mount.h"
#include "vazere_process.h"

#include <QtTest>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace vazere::test;
using namespace std::chrono_literals;

namespace {

// `vazere` running with its standard output and error on pipes.
class Running {
public:
    explicit Running(const std::vector<std::string>& arguments) {
        const StartedProgram started = start_program(VAZERE_BINARY, arguments);
        pid_ = started.pid;
        out_ = started.out;
        err_ = started.err;
    }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;
    ~Running() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(out_);
        ::close(err_);
    }

    void interrupt() const { ::kill(pid_, SIGINT); }

    // Reads standard output until it ends; false when `timeout` passes first.
    bool read_output_to_end(std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                return false;
            }
            pollfd stream{out_, POLLIN, 0};
            if (::poll(&stream, 1, static_cast<int>(left.count())) <= 0) {
                continue;
            }
            std::array<char, 65536> buffer{};
            const ssize_t count = ::read(out_, buffer.data(), buffer.size());
            if (count == 0) {
                return true;
            }
            if (count > 0) {
                out.append(buffer.data(), static_cast<std::size_t>(count));
            } else if (errno != EINTR) {
                return true;
            }
        }
    }

    bool exited() {
        int status = 0;
        if (pid_ > 0 && ::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return true;
        }
        return pid_ < 0;
    }

    // Waits for the exit and reads standard error; false when `timeout` passes first.
    bool wait_exit(std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!exited()) {
            if (std::chrono::steady_clock::now() >= deadline) {
                return false;
            }
            std::this_thread::sleep_for(10ms);
        }
        std::array<char, 65536> buffer{};
        ssize_t count = 0;
        while ((count = ::read(err_, buffer.data(), buffer.size())) > 0) {
            err.append(buffer.data(), static_cast<std::size_t>(count));
        }
        return true;
    }

    std::string out;
    std::string err;
    int exit_code = -1;

private:
    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
};

} // namespace

class TestCliStuckMount : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void interrupt_closes_output_data();
    void interrupt_closes_output();
};

void TestCliStuckMount::init() {
    if (const auto reason = fuse_unavailable_reason()) {
        QSKIP(reason->c_str());
    }
}

void TestCliStuckMount::interrupt_closes_output_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("held"); // relative to the scanned tree
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("held_find"); // the request holds up the measuring of a find
    const QString listing = QStringLiteral("readdir");
    const QString stuck = QStringLiteral("stuck");
    const QString inside_find = QStringLiteral("wide/node_modules/deep/x");
    const QStringList text;
    const QStringList json{QStringLiteral("--json")};
    QTest::addRow("listing, text") << listing << stuck << text << false;
    QTest::addRow("listing, JSON") << listing << stuck << json << false;
    QTest::addRow("listing, one thread")
        << listing << stuck << QStringList{QStringLiteral("--threads"), QStringLiteral("1")} << false;
    QTest::addRow("look-up, text") << QStringLiteral("getattr") << QStringLiteral("stuck/sub") << text
                                   << false;
    QTest::addRow("measurement, text") << listing << inside_find << text << true;
    QTest::addRow("measurement, JSON") << listing << inside_find << json << true;
}

void TestCliStuckMount::interrupt_closes_output() {
    QFETCH(QString, operation);
    QFETCH(QString, held);
    QFETCH(QStringList, options);
    QFETCH(bool, held_find);
    StallMount mount;
    const std::string tree = mount.backing() + "/tree";
    // In name order: the find elsewhere comes before what is held, so that a walk thread reaches
    // it or hands it over before it is held.
    make_file(tree + "/done/.claude/settings.json", 100);
    make_file(tree + "/stuck/sub/f", 1);
    for (int i = 0; i < 40; ++i) {
        make_file(tree + "/wide/node_modules/d" + std::to_string(i) + "/f", 10);
    }
    make_file(tree + "/wide/node_modules/deep/x/f", 1);
    const std::string scanned = mount.mount_point() + "/tree";

    mount.block(operation.toStdString(), "tree/" + held.toStdString());
    std::vector<std::string> arguments{"scan", scanned};
    for (const QString& option : options) {
        arguments.push_back(option.toStdString());
    }
    Running vazere(arguments);
    // The program cannot end, nor be reaped, while the file system holds one of its threads.
    const auto release_on_exit = qScopeGuard([&] {
        try {
            mount.release();
        } catch (const std::exception&) {
            // The file system is gone, and with it what it held.
        }
    });
    QVERIFY(mount.wait_blocked(1, 20s));
    // The small find elsewhere has been listed: a stopped walk still finishes it, well within the
    // time the program waits for the walk. On one thread it comes before the held directory.
    QTRY_VERIFY_WITH_TIMEOUT(mount.served("readdir", "tree/done/.claude") > 0, 20000);

    QElapsedTimer timer;
    timer.start();
    vazere.interrupt();
    // A liveness bound: the program gives a held walk 0.8 s.
    const bool ended = vazere.read_output_to_end(10s);
    const qint64 elapsed = timer.elapsed();
    if (ended) {
        qInfo("standard output closed %lld ms after Ctrl-C", static_cast<long long>(elapsed));
    }
    // Not before the file system lets its thread go.
    const bool exited_early = vazere.exited();
    mount.release();
    QVERIFY2(ended, "standard output still open 10 s after Ctrl-C");
    QVERIFY(!exited_early);
    QVERIFY(vazere.wait_exit(20s));
    QCOMPARE(vazere.exit_code, 130);

    const QByteArray out = QByteArray::fromStdString(vazere.out);
    const QByteArray done = QByteArray::fromStdString(scanned + "/done/.claude");
    const QByteArray wide = QByteArray::fromStdString(scanned + "/wide/node_modules");
    if (options.contains(QStringLiteral("--json"))) {
        QVERIFY2(out.contains("\"size_bytes\":100,") && out.contains("\"path\":\"" + done + "\""),
                 out.constData());
        QVERIFY2(!held_find || !out.contains("\"path\":\"" + wide + "\""), out.constData());
    } else {
        QVERIFY2(out.contains("Claude\t100\t100.0 B\t" + done + "\n"), out.constData());
        QVERIFY2(!held_find || !out.contains(wide + "\n"), out.constData());
    }
    const int lines = static_cast<int>(out.count('\n'));
    QVERIFY2(
        QByteArray::fromStdString(vazere.err).startsWith("Found " + QByteArray::number(lines) + " items"),
        vazere.err.c_str());
}

QTEST_GUILESS_MAIN(TestCliStuckMount)
#include "test_cli_stuck_mount.moc"
