// `vazere remove` run as a program on temporary trees.

#include "fixture_tree.h"
#include "vazere_process.h"

#include <QtTest>
#include <memory>
#include <string>

using namespace vazere::test;

namespace {

// Wraps a string as QByteArray so QCOMPARE compares and shows the raw bytes.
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
    void refuses_dot_operands_data();
    void refuses_dot_operands();
    void removes_deep_tree_with_twelve_descriptors();
    void quoted_name_in_a_failure_is_not_escaped_again();

private:
    // Made fresh in init and removed in cleanup, so each test function starts with an empty
    // temporary directory.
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
    // A link inside the tree that points outside it: the remove must take the link away and leave
    // the target's file in place.
    make_symlink(outside, tree + "/linked");
    make_file(file, 3);

    const ProcessResult result = run_vazere({"remove", tree, file});
    // One success line per operand, in the order the operands were given.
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
    // A single failure makes the status 1 even though the later operand was removed.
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
    SKIP_IF_NOBODY_CANNOT_RUN(result);
    QCOMPARE(bytes(result.out), QByteArray());
    QCOMPARE(bytes(result.err),
             bytes("Failed to delete " + locked + ": [Errno 13] Permission denied: 'settings.json'\n"));
    QCOMPARE(result.exit_code, 1);
    // The entry that could not be removed is still there afterwards.
    QVERIFY(exists(locked + "/settings.json"));
}

void TestCliRemove::message_stays_on_one_line() {
    const std::string odd = *dir_ / "a\nb\\c";
    make_dirs(odd);
    const ProcessResult result = run_vazere({"remove", odd});
    // The newline and the backslash in the name are shown as \n and \\, so the message stays on
    // one line; the temporary directory part is used as it is.
    QCOMPARE(bytes(result.out), bytes("Successfully deleted " + dir_->path() + "/a\\nb\\\\c\n"));
    QCOMPARE(result.exit_code, 0);
    QVERIFY(!exists(odd));
}

void TestCliRemove::refuses_dot_operands_data() {
    QTest::addColumn<QByteArray>("operand");
    // Relative to the test's directory; the program starts there.
    QTest::addColumn<QByteArray>("working_directory");
    // Each row pairs an operand with the directory the program starts in, so "." and ".." name
    // real directories: t itself, or t again from t/sub.
    QTest::addRow(".") << QByteArray(".") << QByteArray("t");
    QTest::addRow("./") << QByteArray("./") << QByteArray("t");
    QTest::addRow("..") << QByteArray("..") << QByteArray("t/sub");
    QTest::addRow("../") << QByteArray("../") << QByteArray("t/sub");
    QTest::addRow("sub/..") << QByteArray("sub/..") << QByteArray("t");
    QTest::addRow("sub/..//") << QByteArray("sub/..//") << QByteArray("t");
    // An empty working directory means the test's own directory; the operand then reaches the
    // link's target through t/link.
    QTest::addRow("link/.") << QByteArray("t/link/.") << QByteArray();
    QTest::addRow("link/./") << QByteArray("t/link/./") << QByteArray();
}

// A last part "." or ".." names a directory by another name than its own ("sub/.." is sub's
// parent, "link/." the link's target): refused, and nothing is touched.
void TestCliRemove::refuses_dot_operands() {
    QFETCH(QByteArray, operand);
    QFETCH(QByteArray, working_directory);
    const std::string tree = *dir_ / "t";
    const std::string outside = *dir_ / "outside";
    make_file(tree + "/keep.txt", 1);
    make_file(tree + "/sub/inner.txt", 1);
    make_file(tree + "/sibling/s.txt", 1);
    make_file(outside + "/o.txt", 1);
    make_symlink(outside, tree + "/link");

    ProcessSetup setup;
    setup.working_directory =
        working_directory.isEmpty() ? dir_->path() : *dir_ / working_directory.toStdString();
    const ProcessResult result = run_vazere({"remove", operand.toStdString()}, setup);
    QCOMPARE(bytes(result.err),
             "Failed to delete " + operand + ": Cannot remove a path that ends in \".\" or \"..\"\n");
    QCOMPARE(bytes(result.out), QByteArray());
    QCOMPARE(result.exit_code, 1);
    // The link and its target's file are checked too, so the link was neither removed nor followed
    // into the directory outside.
    for (const std::string& kept : {tree + "/keep.txt", tree + "/sub/inner.txt", tree + "/sibling/s.txt",
                                    outside + "/o.txt", tree + "/link"}) {
        QVERIFY2(exists(kept), kept.c_str());
    }
}

// As `rm -rf` does under `prlimit --nofile=12`: the window of open directories fits the limit.
void TestCliRemove::removes_deep_tree_with_twelve_descriptors() {
    const std::string tree = *dir_ / "node_modules";
    // A file and an empty directory at each level leave work on the way back up.
    make_chain(tree, 200);

    ProcessSetup setup;
    // Twelve descriptors including the three standard streams, against a chain 200 levels deep, so
    // the walk cannot keep one directory open per level.
    setup.descriptor_limit = 12;
    const ProcessResult result = run_vazere({"remove", tree}, setup);
    // Empty stderr: a low descriptor limit must not produce any failure message here.
    QCOMPARE(bytes(result.err), QByteArray());
    QCOMPARE(bytes(result.out), bytes("Successfully deleted " + tree + "\n"));
    QCOMPARE(result.exit_code, 0);
    QVERIFY(!exists(tree));
}

void TestCliRemove::quoted_name_in_a_failure_is_not_escaped_again() {
    // The path is shown by the display rule; the entry's name inside the reason is already quoted
    // by its own rule and stands as it is.
    const std::string locked = *dir_ / "locked\t/.cursor";
    // The entry's name holds a tab as well, so the expected reason shows how that name is quoted
    // apart from the operand.
    make_file(locked + "/tab\tname", 1);

    ProcessSetup setup;
    setup.unprivileged = true;
    const ProcessResult result = run_vazere({"remove", locked}, setup);
    SKIP_IF_NOBODY_CANNOT_RUN(result);
    // The operand's tab is shown as \t by the display rule; the entry's tab reads \t inside the
    // quotes, where escaping it a second time would have given \\t.
    QCOMPARE(bytes(result.err), bytes("Failed to delete " + dir_->path() +
                                      "/locked\\t/.cursor: [Errno 13] Permission denied: 'tab\\tname'\n"));
    QCOMPARE(result.exit_code, 1);
}

QTEST_GUILESS_MAIN(TestCliRemove)
#include "test_cli_remove.moc"
