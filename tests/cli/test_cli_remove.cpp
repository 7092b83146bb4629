// `vazere remove` run as a program on temporary trees.

#include "fixture_tree.h"
#include "vazere_process.h"

#include <QtTest>
#include <memory>
#include <string>

using namespace vazere::test;

namespace {

QByteArray bytes(const std::string& text) {
    return QByteArray::fromStdString(text);
}

} // namespace

class TestCliRemove : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void removes_every_path_in_order();
    void failure_goes_to_stderr_and_the_rest_goes_on();
    void permission_failure_without_root();
    void message_stays_on_one_line();

private:
    std::unique_ptr<TempDir> dir_;
};

void TestCliRemove::init() {
    dir_ = std::make_unique<TempDir>();
}

void TestCliRemove::cleanup() {
    dir_.reset();
}

void TestCliRemove::removes_every_path_in_order() {
    const std::string tree = *dir_ / "p/node_modules";
    const std::string file = *dir_ / "notes.txt";
    const std::string outside = *dir_ / "outside";
    make_file(tree + "/pkg/index.js", 10);
    make_file(outside + "/keep.txt", 5);
    make_symlink(outside, tree + "/linked");
    make_file(file, 3);

    const ProcessResult result = run_vazere({"remove", tree, file});
    QCOMPARE(bytes(result.out),
             bytes("Successfully deleted " + tree + "\nSuccessfully deleted " + file + "\n"));
    QCOMPARE(bytes(result.err), QByteArray());
    QCOMPARE(result.exit_code, 0);
    QVERIFY(!exists(tree));
    QVERIFY(!exists(file));
    QVERIFY(exists(outside + "/keep.txt"));
}

void TestCliRemove::failure_goes_to_stderr_and_the_rest_goes_on() {
    const std::string gone = *dir_ / "gone";
    const std::string present = *dir_ / ".claude";
    make_file(present + "/x", 1);

    const ProcessResult result = run_vazere({"remove", gone, present});
    QCOMPARE(bytes(result.err),
             bytes("Failed to delete " + gone + ": [Errno 2] No such file or directory: '" + gone + "'\n"));
    QCOMPARE(bytes(result.out), bytes("Successfully deleted " + present + "\n"));
    QCOMPARE(result.exit_code, 1);
    QVERIFY(!exists(present));
}

void TestCliRemove::permission_failure_without_root() {
    // A directory that only root may change: the program, run as nobody, cannot empty it.
    const std::string locked = *dir_ / "locked/.cursor";
    make_file(locked + "/settings.json", 1);

    ProcessSetup setup;
    setup.unprivileged = true;
    const ProcessResult result = run_vazere({"remove", locked}, setup);
    QCOMPARE(bytes(result.out), QByteArray());
    QCOMPARE(bytes(result.err),
             bytes("Failed to delete " + locked + ": [Errno 13] Permission denied: 'settings.json'\n"));
    QCOMPARE(result.exit_code, 1);
    QVERIFY(exists(locked + "/settings.json"));
}

void TestCliRemove::message_stays_on_one_line() {
    const std::string odd = *dir_ / "a\nb\\c";
    make_dirs(odd);
    const ProcessResult result = run_vazere({"remove", odd});
    QCOMPARE(bytes(result.out), bytes("Successfully deleted " + dir_->path() + "/a\\nb\\\\c\n"));
    QCOMPARE(result.exit_code, 0);
    QVERIFY(!exists(odd));
}

QTEST_GUILESS_MAIN(TestCliRemove)
#include "test_cli_remove.moc"
