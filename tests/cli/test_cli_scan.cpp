// `vazere scan` run as a program on temporary trees.

#include "fixture_tree.h"
#include "vazere_process.h"

#include <QtTest>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace vazere::test;

namespace {

// Six finds, one of each kind of match, plus near misses.
void make_sample_tree(const std::string& root) {
    // The sizes add up to the totals in modes_data: 100 + 0 + 1 + 3 + 2058 + 1536 = 3698 bytes.
    make_file(root + "/.claude/settings.json", 100);
    make_dirs(root + "/.gemini");
    make_file(root + "/.cursor-server/f", 1);
    // The expected lines count this one under Other Tools.
    make_file(root + "/tools/vezovi-dodazadore/f", 3);
    make_file(root + "/p/x/node_modules/a.js", 2048);
    // A node_modules inside another is not listed on its own: its 10 bytes join the outer 2048 to
    // give 2058.
    make_file(root + "/p/x/node_modules/inner/node_modules/c.js", 10);
    make_file(root + "/p/x-y/node_modules/b.js", 1536);
    // The last three differ from finds only in letter case or by a suffix, and must not appear in
    // any output.
    make_dirs(root + "/.Claude");
    make_file(root + "/.claude.json", 7);
    make_dirs(root + "/p/Node_Modules");
}

// Wraps a string as QByteArray so QCOMPARE compares and shows the raw bytes.
QByteArray bytes(const std::string& text) {
    return QByteArray::fromStdString(text);
}

} // namespace

class TestCliScan : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void modes_data();
    void modes();
    void escapes_names_and_sorts_by_raw_bytes();
    void nothing_found_data();
    void nothing_found();
    void cannot_scan_data();
    void cannot_scan();
    void cannot_scan_unreadable_start();
    void home_directory_by_default();
    void start_path_passed_as_given_data();
    void start_path_passed_as_given();
    void thread_counts_agree();
    void interrupt_prints_partial_result();
    void descriptor_limit_data();
    void descriptor_limit();

private:
    std::unique_ptr<TempDir> dir_;
    // The sample tree's path, built again in init for every test function and every data row.
    std::string root_;
};

void TestCliScan::init() {
    dir_ = std::make_unique<TempDir>();
    root_ = dir_->path() + "/home";
    make_sample_tree(root_);
}

void TestCliScan::cleanup() {
    dir_.reset();
}

void TestCliScan::modes_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("summary");

    // Each line is category, byte count, human size and path, with %1 replaced by the root; zero
    // prints as "0B" and other sizes with a space. Sorted by path bytes, so "x-y" comes before
    // "x/" because '-' is below '/'.
    const QStringList all{
        QStringLiteral("Claude\t100\t100.0 B\t%1/.claude"),
        QStringLiteral("IDE Agents\t1\t1.0 B\t%1/.cursor-server"),
        QStringLiteral("Gemini\t0\t0B\t%1/.gemini"),
        QStringLiteral("Node Modules\t1536\t1.5 KB\t%1/p/x-y/node_modules"),
        QStringLiteral("Node Modules\t2058\t2.01 KB\t%1/p/x/node_modules"),
        QStringLiteral("Other Tools\t3\t3.0 B\t%1/tools/vezovi-dodazadore"),
    };
    // 3698 bytes / 1024 = 3.611, printed as 3.61 KB.
    const QString all_summary = QStringLiteral("Found 6 items \u2014 3.61 KB");
    // The AI categories in their fixed order, each sorted by path.
    const QStringList ai{all[2], all[0], all[1], all[5]};
    const QStringList npm{all[3], all[4]};

    QTest::addRow("default is all") << QStringList{} << all << all_summary;
    QTest::addRow("all") << QStringList{QStringLiteral("--mode"), QStringLiteral("all")} << all
                         << all_summary;
    // 0 + 100 + 1 + 3 = 104 bytes, below one KB, so the total prints as 104.0 B.
    QTest::addRow("ai") << QStringList{QStringLiteral("--mode"), QStringLiteral("ai")} << ai
                        << QStringLiteral("Found 4 items \u2014 104.0 B");
    QTest::addRow("npm") << QStringList{QStringLiteral("--mode"), QStringLiteral("npm")} << npm
                         << QStringLiteral("Found 2 items \u2014 3.51 KB");
    QTest::addRow("npm, joined form")
        << QStringList{QStringLiteral("--mode=npm")} << npm << QStringLiteral("Found 2 items \u2014 3.51 KB");
}

void TestCliScan::modes() {
    QFETCH(QStringList, options);
    QFETCH(QStringList, lines);
    QFETCH(QString, summary);

    std::vector<std::string> arguments{"scan"};
    // Options may come before or after the path.
    for (const QString& option : options) {
        arguments.push_back(option.toStdString());
    }
    arguments.push_back(root_);
    const ProcessResult result = run_vazere(arguments);

    QString expected_out;
    for (const QString& line : lines) {
        expected_out += line.arg(QString::fromStdString(root_)) + QLatin1Char('\n');
    }
    QCOMPARE(QString::fromStdString(result.out), expected_out);
    // The summary goes to stderr, so stdout carries only find lines.
    QCOMPARE(QString::fromStdString(result.err), summary + QLatin1Char('\n'));
    QCOMPARE(result.exit_code, 0);
}

void TestCliScan::escapes_names_and_sorts_by_raw_bytes() {
    const std::string root = dir_->path() + "/names";
    // Names with a tab, a newline, a backslash, a lone 0xff byte, a multibyte sequence and a
    // carriage return.
    for (const char* parent :
         {"we\tird", "li\nne", "back\\slash", "bad\xff", "\xe6\x97\xa5\xe6\x9c\xac", "cr\r"}) {
        make_dirs(root + "/" + parent + "/.claude");
    }
    const ProcessResult result = run_vazere({"scan", root});

    // Sorted by the names' bytes, not by their escaped form.
    const std::string expected = "Claude\t0\t0B\t" + root + "/back\\\\slash/.claude\n" + "Claude\t0\t0B\t" +
                                 root + "/bad\\xff/.claude\n" + "Claude\t0\t0B\t" + root +
                                 "/cr\\r/.claude\n" + "Claude\t0\t0B\t" + root + "/li\\nne/.claude\n" +
                                 "Claude\t0\t0B\t" + root + "/we\\tird/.claude\n" + "Claude\t0\t0B\t" + root +
                                 "/\xe6\x97\xa5\xe6\x9c\xac/.claude\n";
    QCOMPARE(bytes(result.out), bytes(expected));
    // Empty .claude directories count 0 bytes each, so the total is 0B.
    QCOMPARE(QString::fromStdString(result.err), QStringLiteral("Found 6 items \u2014 0B\n"));
    QCOMPARE(result.exit_code, 0);
}

void TestCliScan::nothing_found_data() {
    QTest::addColumn<QString>("relative");
    QTest::addColumn<QString>("mode");
    QTest::addRow("empty directory") << QStringLiteral("empty") << QStringLiteral("all");
    // home/p holds only node_modules finds, so ai mode has nothing to report there.
    QTest::addRow("hits, none of the mode") << QStringLiteral("home/p") << QStringLiteral("ai");
}

void TestCliScan::cannot_scan_data() {
    QTest::addColumn<QString>("relative");
    QTest::addColumn<QString>("reason");
    QTest::addRow("missing directory")
        << QStringLiteral("missing") << QStringLiteral("No such file or directory");
    QTest::addRow("a file") << QStringLiteral("home/.claude.json") << QStringLiteral("Not a directory");
    QTest::addRow("a link that leads nowhere")
        << QStringLiteral("dangling") << QStringLiteral("No such file or directory");
    QTest::addRow("a name that needs escaping")
        << QStringLiteral("gone\tname") << QStringLiteral("No such file or directory");
}

// A start that cannot be scanned is an error, never "No residues found.".
void TestCliScan::cannot_scan() {
    QFETCH(QString, relative);
    QFETCH(QString, reason);
    // Made for every row, but only the dangling row scans it.
    make_symlink(*dir_ / "nowhere", *dir_ / "dangling");
    const std::string start = *dir_ / relative.toStdString();
    const ProcessResult result = run_vazere({"scan", start});
    QCOMPARE(bytes(result.out), QByteArray());
    std::string shown = start;
    // Matches the program's display of a tab for the one row whose name has one; the other rows
    // need no escaping.
    if (const auto tab = shown.find('\t'); tab != std::string::npos) {
        shown.replace(tab, 1, "\\t");
    }
    QCOMPARE(bytes(result.err), bytes("vazere: cannot scan " + shown + ": " + reason.toStdString() + "\n"));
    // Status 1 for a start that cannot be scanned, unlike the 0 that nothing_found expects.
    QCOMPARE(result.exit_code, 1);
}

void TestCliScan::cannot_scan_unreadable_start() {
    const std::string start = *dir_ / "locked";
    make_dirs(start);
    // 0311 gives group and others search permission without read, so nobody can pass through the
    // directory but cannot list it.
    QVERIFY(::chmod(start.c_str(), 0311) == 0);
    ProcessSetup setup;
    setup.unprivileged = true;
    const ProcessResult result = run_vazere({"scan", start}, setup);
    SKIP_IF_NOBODY_CANNOT_RUN(result);
    QCOMPARE(bytes(result.out), QByteArray());
    QCOMPARE(bytes(result.err), bytes("vazere: cannot scan " + start + ": Permission denied\n"));
    QCOMPARE(result.exit_code, 1);
}

void TestCliScan::nothing_found() {
    QFETCH(QString, relative);
    QFETCH(QString, mode);
    make_dirs(*dir_ / "empty");
    const ProcessResult result =
        run_vazere({"scan", *dir_ / relative.toStdString(), "--mode", mode.toStdString()});
    QCOMPARE(bytes(result.out), QByteArray());
    // The message goes to stderr like the summary, leaving stdout empty.
    QCOMPARE(bytes(result.err), QByteArray("No residues found.\n"));
    QCOMPARE(result.exit_code, 0);
}

void TestCliScan::home_directory_by_default() {
    ProcessSetup setup;
    // The trailing slash is dropped, so no path holds "//".
    setup.environment["HOME"] = root_ + "/p/";
    // With no path argument the scan starts at HOME, so only the two node_modules under p are
    // found.
    const ProcessResult result = run_vazere({"scan"}, setup);
    QCOMPARE(bytes(result.out), bytes("Node Modules\t1536\t1.5 KB\t" + root_ + "/p/x-y/node_modules\n" +
                                      "Node Modules\t2058\t2.01 KB\t" + root_ + "/p/x/node_modules\n"));
    QCOMPARE(result.exit_code, 0);
}

void TestCliScan::start_path_passed_as_given_data() {
    // ROOT stands for the sample tree, made anew for every row.
    QTest::addColumn<QByteArray>("argument");
    QTest::addColumn<QByteArray>("working_directory");
    QTest::addColumn<QByteArray>("expected");
    // A trailing slash on the start does not double when names are joined to it, while an inner
    // double slash stays as typed.
    QTest::addRow("trailing slash") << QByteArray("ROOT/q/") << QByteArray()
                                    << QByteArray("ROOT/q/e/node_modules");
    QTest::addRow("double slash kept")
        << QByteArray("ROOT//q") << QByteArray() << QByteArray("ROOT//q/e/node_modules");
    // A relative start stays relative in the output, with its "./" kept.
    QTest::addRow("relative") << QByteArray("./e") << QByteArray("ROOT/q") << QByteArray("./e/node_modules");
    // The "--" before the path lets a name that begins with a dash be read as a path, not as an
    // option.
    QTest::addRow("after --, beginning with a dash")
        << QByteArray("-dash") << QByteArray("ROOT/p") << QByteArray("-dash/node_modules");
    // The lone 0xe9 byte is not valid UTF-8 and is shown escaped as \xe9.
    QTest::addRow("not valid UTF-8") << QByteArray("ROOT/p/caf\xe9") << QByteArray()
                                     << QByteArray("ROOT/p/caf\\xe9/node_modules");
}

void TestCliScan::start_path_passed_as_given() {
    QFETCH(QByteArray, argument);
    QFETCH(QByteArray, working_directory);
    QFETCH(QByteArray, expected);
    const QByteArray root = bytes(root_);
    make_dirs(root_ + "/q/e/node_modules");
    make_dirs(root_ + "/p/-dash/node_modules");
    make_dirs(root_ + "/p/caf\xe9/node_modules");
    ProcessSetup setup;
    // QByteArray::replace changes the value in place; argument and expected are this row's own
    // copies.
    setup.working_directory = working_directory.replace("ROOT", root).toStdString();
    const ProcessResult result =
        run_vazere({"scan", "--mode", "npm", "--", argument.replace("ROOT", root).toStdString()}, setup);
    QCOMPARE(bytes(result.out), QByteArray("Node Modules\t0\t0B\t") + expected.replace("ROOT", root) + '\n');
    QCOMPARE(result.exit_code, 0);
}

void TestCliScan::thread_counts_agree() {
    // Enough directories for the walk to share them out.
    for (int i = 0; i < 40; ++i) {
        make_file(root_ + "/w/" + std::to_string(i) + "/deep/node_modules/m/f",
                  static_cast<std::uint64_t>(i));
        make_dirs(root_ + "/w/" + std::to_string(i) + "/.cody");
    }
    // The run without --threads is the reference the others are compared against.
    const ProcessResult machine = run_vazere({"scan", root_});
    QCOMPARE(machine.exit_code, 0);
    QCOMPARE(QString::fromStdString(machine.err), QStringLiteral("Found 86 items \u2014 4.37 KB\n"));
    // One, two and seven threads must reproduce it byte for byte, the summary on stderr included.
    for (const char* threads : {"1", "2", "7"}) {
        const ProcessResult result = run_vazere({"scan", root_, "--threads", threads});
        QCOMPARE(bytes(result.out), bytes(machine.out));
        QCOMPARE(bytes(result.err), bytes(machine.err));
        QCOMPARE(result.exit_code, 0);
    }
}

void TestCliScan::interrupt_prints_partial_result() {
    // The Ctrl-C is waiting when the program starts, so it arrives before the walk's first stop test:
    // the partial result is empty, where an uncaught interrupt would have killed the program.
    ProcessSetup setup;
    setup.interrupt_pending = true;
    const ProcessResult result = run_vazere({"scan", root_}, setup);
    QCOMPARE(bytes(result.out), QByteArray());
    QCOMPARE(bytes(result.err), QByteArray("No residues found.\n"));
    // 130 is 128 plus 2, the number of SIGINT, the usual status of a run ended by Ctrl-C.
    QCOMPARE(result.exit_code, 130);
}

void TestCliScan::descriptor_limit_data() {
    QTest::addColumn<int>("spare");  // descriptors free to vazere beside the standard streams
    QTest::addColumn<int>("status"); // -1: either right and complete, or said to be incomplete
    // With one spare descriptor the scan must report that it could not go on.
    QTest::addRow("1 spare") << 1 << 1;
    for (const int spare : {2, 3, 4, 5, 6, 9}) {
        QTest::addRow("%d spare", spare) << spare << -1;
    }
    // With 29 spare the scan must finish and match the full run exactly.
    QTest::addRow("29 spare") << 29 << 0;
}

// Out of descriptors, the scan never passes off too little or a wrong size as its result.
void TestCliScan::descriptor_limit() {
    QFETCH(int, spare);
    QFETCH(int, status);
#ifdef __SANITIZE_ADDRESS__
    // UBSan opens a pipe to check a vtable before it trusts it; without a descriptor for that it
    // reports the caught exception's vtable as invalid and stops the program.
    if (spare < 4) {
        QSKIP("The sanitizers need a spare descriptor of their own");
    }
#endif
    // The limit below which `spare` numbers are free in the program: not open here, or closed on exec.
    int limit = 3;
    // Counts up from 3 until spare + 1 usable numbers are seen, then steps back one. For example,
    // with 3 and 4 held open and spare 1: 5 and 6 are usable, the loop ends with limit 7, and 6
    // leaves exactly number 5 free.
    for (int free_below = 0; free_below <= spare; ++limit) {
        const int flags = ::fcntl(limit, F_GETFD);
        if (flags < 0 || (flags & FD_CLOEXEC) != 0) {
            ++free_below;
        }
    }
    --limit;
    for (int i = 0; i < 8; ++i) {
        // Eight branches, each fourteen directories below the root, so the walk has many
        // directories on the way to each file.
        make_file(root_ + "/deep/a/b/c/d/e/f/g/h/" + std::to_string(i) + "/node_modules/m/n/o/f", 5);
    }
    const ProcessResult full = run_vazere({"scan", root_});
    QCOMPARE(full.exit_code, 0);
    const ProcessResult result =
        run_program("/usr/bin/prlimit", {"--nofile=" + std::to_string(limit), VAZERE_BINARY, "scan", root_});
    // A -1 row that finished must match the full run exactly; otherwise it is held to the
    // incomplete branch below.
    if (status == 0 || (status == -1 && result.exit_code == 0)) {
        QCOMPARE(result.exit_code, 0);
        QCOMPARE(bytes(result.out), bytes(full.out));
        QCOMPARE(bytes(result.err), bytes(full.err));
        return;
    }
    QCOMPARE(result.exit_code, 1);
    // An ends_with check, since other text may come on stderr before the final message.
    QVERIFY2(result.err.ends_with("vazere: the scan could not go on: Too many open files\n"),
             result.err.c_str());
    // Every line printed is one of the full result's.
    const QList<QByteArray> lines = bytes(result.out).split('\n');
    for (const QByteArray& line : lines) {
        // The empty piece after the last newline is allowed; every other line must be a whole line
        // of the full output, so no find is shown with a wrong size.
        QVERIFY2(line.isEmpty() || bytes(full.out).contains(line + '\n'), line.constData());
    }
}

QTEST_GUILESS_MAIN(TestCliScan)
#include "test_cli_scan.moc"
