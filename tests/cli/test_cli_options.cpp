// Help, version and usage errors of `vazere`, run as a program.

#include "fixture_tree.h"
#include "vazere_process.h"

#include <QtTest>
#include <string>
#include <vector>

using namespace vazere::test;

class TestCliOptions : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void help_data();
    void help();
    void version();
    void bad_usage_data();
    void bad_usage();
    void output_failure_data();
    void output_failure();
};

// Every row must print the usage text on stdout; the remove row names an existing directory to
// show that --help wins over a path operand.
void TestCliOptions::help_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addRow("--help") << QStringList{QStringLiteral("--help")};
    QTest::addRow("-h") << QStringList{QStringLiteral("-h")};
    QTest::addRow("scan --help") << QStringList{QStringLiteral("scan"), QStringLiteral("--help")};
    QTest::addRow("remove --help, nothing removed")
        << QStringList{QStringLiteral("remove"), QStringLiteral("KEEP"), QStringLiteral("--help")};
}

void TestCliOptions::help() {
    QFETCH(QStringList, arguments);
    TempDir dir;
    make_dirs(dir / "keep");
    std::vector<std::string> raw;
    for (const QString& argument : arguments) {
        // KEEP is replaced by the keep path inside this row's TempDir, which only exists once the
        // test function runs.
        raw.push_back(argument == QStringLiteral("KEEP") ? dir / "keep" : argument.toStdString());
    }
    const ProcessResult result = run_vazere(raw);
    // Only the first line and one remove line are pinned, so the rest of the help text can change
    // without breaking this test.
    QVERIFY(result.out.starts_with("Usage: vazere scan [PATH] [--mode ai|npm|all] [--threads N]\n"));
    QVERIFY(result.out.find("vazere remove PATH...") != std::string::npos);
    QCOMPARE(QByteArray::fromStdString(result.err), QByteArray());
    QCOMPARE(result.exit_code, 0);
    // The remove --help row must leave its operand in place.
    QVERIFY(exists(dir / "keep"));
}

void TestCliOptions::version() {
    const ProcessResult result = run_vazere({"--version"});
    // VAZERE_VERSION is joined to the neighbouring string literals at compile time, so it has to
    // be a string literal macro.
    QCOMPARE(QByteArray::fromStdString(result.out), QByteArray("vazere " VAZERE_VERSION "\n"));
    QCOMPARE(QByteArray::fromStdString(result.err), QByteArray());
    QCOMPARE(result.exit_code, 0);
}

void TestCliOptions::bad_usage_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("mentions");
    // Builds one row from C strings; mentions is a fragment the single error line must contain,
    // most often the offending argument in quotes.
    const auto row = [](const char* name, std::initializer_list<const char*> arguments,
                        const char* mentions) {
        QStringList list;
        for (const char* argument : arguments) {
            list << QString::fromUtf8(argument);
        }
        QTest::addRow("%s", name) << list << QString::fromUtf8(mentions);
    };
    row("no command", {}, "missing command");
    row("unknown command", {"frobnicate"}, "'frobnicate'");
    row("unknown top-level option", {"--frob"}, "'--frob'");
    row("unknown scan option", {"scan", "--frob"}, "'--frob'");
    row("unknown scan option after the path", {"scan", "KEEP", "--deep"}, "'--deep'");
    row("mode without value", {"scan", "--mode"}, "--mode");
    row("unknown mode", {"scan", "--mode", "xyz"}, "'xyz'");
    row("empty mode", {"scan", "--mode="}, "--mode");
    row("mode in capitals", {"scan", "--mode", "AI"}, "'AI'");
    row("threads zero", {"scan", "--threads", "0"}, "--threads");
    row("threads negative", {"scan", "--threads", "-1"}, "--threads");
    row("threads not a number", {"scan", "--threads", "many"}, "'many'");
    row("threads with a tail", {"scan", "--threads=2x"}, "'2x'");
    // A count too large to hold is a usage error, reported with the option's name.
    row("threads too many", {"scan", "--threads", "99999999999"}, "--threads");
    row("two paths", {"scan", "KEEP", "KEEP"}, "unexpected argument");
    row("sort by an unknown key", {"scan", "--sort", "name"}, "'name'");
    row("sort without value", {"scan", "--sort"}, "--sort");
    row("minimum size not a number", {"scan", "--min-size", "1k"}, "'1k'");
    row("minimum size negative", {"scan", "--min-size=-5"}, "'-5'");
    row("age empty", {"scan", "--older-than="}, "--older-than");
    // --json takes no value, so the joined form is reported whole.
    row("json with a value", {"scan", "--json=yes"}, "'--json=yes'");
    row("remove without path", {"remove"}, "PATH");
    row("remove with an option", {"remove", "-rf", "KEEP"}, "'-rf'");
}

void TestCliOptions::bad_usage() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, mentions);
    TempDir dir;
    // With a .claude inside keep, a scan or remove that ran despite the bad usage would have a
    // find to touch; the last check confirms it survives.
    make_dirs(dir / "keep/.claude");
    std::vector<std::string> raw;
    for (const QString& argument : arguments) {
        raw.push_back(argument == QStringLiteral("KEEP") ? dir / "keep" : argument.toStdString());
    }
    const ProcessResult result = run_vazere(raw);
    // Status 2 marks usage errors, apart from the status 1 that output_failure expects from a
    // failed run.
    QCOMPARE(result.exit_code, 2);
    // Nothing reaches stdout: a usage error stops before any output is written.
    QCOMPARE(QByteArray::fromStdString(result.out), QByteArray());
    // Exactly one line, naming the program and the fault.
    QVERIFY2(result.err.starts_with("vazere: ") && result.err.ends_with("\n") &&
                 result.err.find('\n') == result.err.size() - 1,
             result.err.c_str());
    QVERIFY2(QString::fromStdString(result.err).contains(mentions), result.err.c_str());
    QVERIFY(exists(dir / "keep/.claude"));
}

void TestCliOptions::output_failure_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addRow("--help") << QStringList{QStringLiteral("--help")};
    QTest::addRow("-h") << QStringList{QStringLiteral("-h")};
    QTest::addRow("--version") << QStringList{QStringLiteral("--version")};
    QTest::addRow("scan --help") << QStringList{QStringLiteral("scan"), QStringLiteral("--help")};
    QTest::addRow("remove --help") << QStringList{QStringLiteral("remove"), QStringLiteral("--help")};
    QTest::addRow("scan with a hit") << QStringList{QStringLiteral("scan"), QStringLiteral("TREE")};
    // TREE/.claude becomes a real directory, so the remove has an actual deletion to report.
    QTest::addRow("remove") << QStringList{QStringLiteral("remove"), QStringLiteral("TREE/.claude")};
}

// Output that cannot be written is reported and fails the run, whatever the command.
void TestCliOptions::output_failure() {
    QFETCH(QStringList, arguments);
    // /dev/full can be opened but every write to it fails with "No space left on device", the
    // reason the expected message quotes.
    if (!exists("/dev/full")) {
        QSKIP("no /dev/full here");
    }
    TempDir dir;
    make_file(dir / "tree/.claude/settings.json", 10);
    std::vector<std::string> raw;
    for (const QString& argument : arguments) {
        std::string text = argument.toStdString();
        // Only the leading TREE is replaced, so a suffix such as /.claude is kept.
        if (text.starts_with("TREE")) {
            text.replace(0, 4, dir / "tree");
        }
        raw.push_back(text);
    }
    ProcessSetup setup;
    // Only stdout goes to the full device, so the error message still reaches the captured stderr.
    setup.stdout_path = "/dev/full";
    const ProcessResult result = run_vazere(raw, setup);
    // Status 1 for every row, help and version included, not 0 and not the usage status 2.
    QCOMPARE(result.exit_code, 1);
    // A search rather than equality, since stderr may hold other text, such as a scan's summary,
    // beside the failure message.
    QVERIFY2(result.err.find("vazere: cannot write the output: No space left on device\n") !=
                 std::string::npos,
             result.err.c_str());
}

QTEST_GUILESS_MAIN(TestCliOptions)
#include "test_cli_options.moc"
