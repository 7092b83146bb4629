// vazere's completions for bash, zsh and fish, loaded into the shells themselves: what each offers after
// a command line in a folder of known contents, and that each offers every option and mode that
// `vazere --help` names.

#include "fixture_tree.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace vazere::test;

namespace {

// The folder holding vazere.bash and vazere.fish; the zsh harness is given the folder itself.
const QString COMPLETIONS_DIR = QStringLiteral(VAZERE_COMPLETIONS_DIR);

// The scripts that load a completion into a shell and print what it offers.
const QString HARNESS_DIR = QStringLiteral(VAZERE_HARNESS_DIR);

struct ShellRun {
    // Stays -1 when the shell did not start, did not finish within 60 seconds or was killed by a
    // signal.
    int code = -1;
    QStringList lines;
    QString errors;
};

ShellRun run_shell(const QString& shell, const QStringList& arguments, const QString& folder) {
    QProcess process;
    // Path completion works relative to the working directory, so candidates come from the test
    // folder.
    process.setWorkingDirectory(folder);
    process.start(shell, arguments);
    ShellRun run;
    // When the shell cannot start, the result carries code -1 and this message, which callers
    // report as "status -1: ...".
    if (!process.waitForStarted()) {
        run.errors = shell + QStringLiteral(" is missing; scripts/install-deps installs it");
        return run;
    }
    if (process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit) {
        run.code = process.exitCode();
    }
    // SkipEmptyParts drops the empty piece after the final newline and any blank candidate.
    run.lines =
        QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    run.errors = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// The words bash hands a completion function for `line`: split at spaces and, since "=" is one of
// COMP_WORDBREAKS, around each "=".
QStringList bash_words(const QString& line) {
    QStringList words;
    for (const QString& word : line.split(QLatin1Char(' '))) {
        const qsizetype equals = word.indexOf(QLatin1Char('='));
        if (equals < 0) {
            words.append(word);
            continue;
        }
        words.append(word.left(equals));
        words.append(QStringLiteral("="));
        if (equals + 1 < word.size()) {
            words.append(word.mid(equals + 1));
        }
    }
    return words;
}

QStringList words(std::initializer_list<const char*> list) {
    QStringList strings;
    for (const char* word : list) {
        strings.append(QString::fromUtf8(word));
    }
    return strings;
}

QStringList sorted(QStringList list) {
    list.sort();
    return list;
}

// The candidates bash offers at the end of `line`, sorted.
QStringList bash_complete(const QString& line, const QString& folder, QString* errors) {
    // bash starts without startup files. The harness gets the completion script and then each word
    // as a separate argument.
    const ShellRun run = run_shell(QStringLiteral("bash"),
                                   QStringList{QStringLiteral("--norc"), QStringLiteral("--noprofile"),
                                               HARNESS_DIR + QStringLiteral("/complete_in_bash.sh"),
                                               COMPLETIONS_DIR + QStringLiteral("/vazere.bash")} +
                                       bash_words(line),
                                   folder);
    *errors = run.code == 0 ? QString() : QStringLiteral("status %1: %2").arg(run.code).arg(run.errors);
    return sorted(run.lines);
}

// The candidates fish offers at the end of `line`, without their descriptions or a folder's "/", sorted.
QStringList fish_complete(const QString& line, const QString& folder, QString* errors) {
    // The fish script sources the completion given as $argv[1] and, only if that succeeds, prints
    // with complete -C the candidates for the line in $argv[2].
    const ShellRun run = run_shell(QStringLiteral("fish"),
                                   {QStringLiteral("--no-config"), QStringLiteral("-c"),
                                    QStringLiteral("source $argv[1]; and complete -C $argv[2]"),
                                    COMPLETIONS_DIR + QStringLiteral("/vazere.fish"), line},
                                   folder);
    *errors = run.code == 0 ? QString() : QStringLiteral("status %1: %2").arg(run.code).arg(run.errors);
    QStringList candidates;
    for (const QString& candidate : run.lines) {
        // fish prints "candidate<tab>description"; the text before the first tab is kept, and a
        // candidate without a tab is kept whole.
        QString word = candidate.section(QLatin1Char('\t'), 0, 0);
        // The "/" that fish puts after folder names is dropped so the lists match those of bash
        // and zsh.
        if (word.endsWith(QLatin1Char('/'))) {
            word.chop(1);
        }
        candidates.append(word);
    }
    return sorted(candidates);
}

// The candidates zsh offers at the end of `line`, sorted.
QStringList zsh_complete(const QString& line, const QString& folder, QString* errors) {
    // Being static, the folder is made on the first call and shared by every later zsh run, so
    // compinit writes its dump once and reuses it.
    static const TempDir scratch; // compinit's dump, made once
    const ShellRun run =
        run_shell(QStringLiteral("zsh"),
                  {QStringLiteral("-f"), HARNESS_DIR + QStringLiteral("/complete_in_zsh.zsh"),
                   COMPLETIONS_DIR, QString::fromStdString(scratch.path()), line},
                  folder);
    *errors = run.code == 0 ? QString() : QStringLiteral("status %1: %2").arg(run.code).arg(run.errors);
    return sorted(run.lines);
}

using Complete = QStringList (*)(const QString& line, const QString& folder, QString* errors);

struct Shell {
    const char* name;
    Complete complete;
};

// Every test goes through these three in this order, and each name is also the data column that
// completes() reads.
const Shell SHELLS[] = {{"bash", &bash_complete}, {"zsh", &zsh_complete}, {"fish", &fish_complete}};

QString help_text() {
    QProcess vazere;
    vazere.start(QStringLiteral(VAZERE_PROGRAM), {QStringLiteral("--help")});
    // The output is taken whatever the exit status; it is empty when vazere cannot start.
    vazere.waitForFinished(60000);
    return QString::fromUtf8(vazere.readAllStandardOutput());
}

} // namespace

class TestShellCompletions : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void completes_data();
    void completes();
    void offers_every_option_of_help();
    void offers_every_mode_of_help();

private:
    // Valid only after initTestCase has set folder_.
    QString folder() const { return QString::fromStdString(folder_->path()); }

    // Held by pointer so the folder is made in initTestCase and lasts as long as the test object.
    std::unique_ptr<TempDir> folder_;
};

void TestShellCompletions::initTestCase() {
    // Two folders, a file, and a folder whose name begins with a dash.
    folder_ = std::make_unique<TempDir>();
    const QDir dir(folder());
    for (const char* name : {"alpha", "beta", "-dash"}) {
        QVERIFY(dir.mkdir(QLatin1String(name)));
    }
    QFile file(dir.filePath(QStringLiteral("gamma.txt")));
    // Opening for writing creates the empty file, and it is closed when file goes out of scope.
    QVERIFY(file.open(QIODevice::WriteOnly));
}

void TestShellCompletions::completes_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("bash");
    QTest::addColumn<QStringList>("zsh");
    QTest::addColumn<QStringList>("fish");

    const QStringList commands = words({"remove", "scan"});
    const QStringList folders = words({"-dash", "alpha", "beta"});
    const QStringList entries = folders + words({"gamma.txt"});
    const QStringList modes = words({"ai", "all", "npm"});
    // These are the options expected after "vazere scan -". Expected lists are sorted in
    // completes(), so their order here does not matter.
    const QStringList scan_options =
        words({"--help", "--json", "--min-size", "--mode", "--older-than", "--sort", "--threads"});
    const QStringList none;

    // bash offers "--" among the options; zsh and fish offer -h, and folders whose names begin with a
    // dash; fish keeps what comes before the "=" of an option.
    QTest::addRow("commands") << QStringLiteral("vazere ") << commands << commands << commands;
    QTest::addRow("command, begun") << QStringLiteral("vazere sc") << words({"scan"}) << words({"scan"})
                                    << words({"scan"});
    QTest::addRow("options before a command")
        << QStringLiteral("vazere -") << words({"--help", "--version"})
        << words({"--help", "--version", "-h"}) << words({"--help", "--version", "-h"});
    QTest::addRow("nothing after --version") << QStringLiteral("vazere --version ") << none << none << none;
    QTest::addRow("folders to scan, no files")
        << QStringLiteral("vazere scan ") << folders << folders << folders;
    QTest::addRow("a folder to scan, begun")
        << QStringLiteral("vazere scan al") << words({"alpha"}) << words({"alpha"}) << words({"alpha"});
    QTest::addRow("options of scan") << QStringLiteral("vazere scan -")
                                     << sorted(scan_options + words({"--"}))
                                     << sorted(scan_options + words({"-h", "-dash"}))
                                     << sorted(scan_options + words({"-h", "-dash"}));
    QTest::addRow("modes") << QStringLiteral("vazere scan --mode ") << modes << modes << modes;
    QTest::addRow("modes, begun") << QStringLiteral("vazere scan --mode a") << words({"ai", "all"})
                                  << words({"ai", "all"}) << words({"ai", "all"});
    QTest::addRow("modes after =") << QStringLiteral("vazere scan --mode=") << modes << modes
                                   << words({"--mode=ai", "--mode=all", "--mode=npm"});
    QTest::addRow("a mode after =, begun") << QStringLiteral("vazere scan --mode=n") << words({"npm"})
                                           << words({"npm"}) << words({"--mode=npm"});
    QTest::addRow("orders") << QStringLiteral("vazere scan --sort ") << words({"size"}) << words({"size"})
                            << words({"size"});
    // An option that takes a number offers nothing, so no folder names either.
    QTest::addRow("a number of threads: no folders")
        << QStringLiteral("vazere scan --threads ") << none << none << none;
    QTest::addRow("days: no folders") << QStringLiteral("vazere scan --older-than ") << none << none << none;
    QTest::addRow("bytes: no folders") << QStringLiteral("vazere scan --min-size ") << none << none << none;
    QTest::addRow("a folder after an option")
        << QStringLiteral("vazere scan --mode ai ") << folders << folders << folders;
    QTest::addRow("a folder after --json")
        << QStringLiteral("vazere scan --json ") << folders << folders << folders;
    // After "--" a word starting with a dash is a folder, so only "-dash" is offered.
    QTest::addRow("after --, a dash begins a folder")
        << QStringLiteral("vazere scan -- -") << words({"-dash"}) << words({"-dash"}) << words({"-dash"});
    QTest::addRow("folders and files to remove")
        << QStringLiteral("vazere remove ") << entries << entries << entries;
    QTest::addRow("a file to remove, begun") << QStringLiteral("vazere remove g") << words({"gamma.txt"})
                                             << words({"gamma.txt"}) << words({"gamma.txt"});
    QTest::addRow("options of remove")
        << QStringLiteral("vazere remove -") << words({"--", "--help"}) << words({"--help", "-dash", "-h"})
        << words({"--help", "-dash", "-h"});
    // An unknown command gets no candidates at all.
    QTest::addRow("an unknown command") << QStringLiteral("vazere clean ") << none << none << none;
}

void TestShellCompletions::completes() {
    QFETCH(QString, line);
    for (const Shell& shell : SHELLS) {
        const QStringList expected =
            sorted(*static_cast<const QStringList*>(QTest::qData(shell.name, qMetaTypeId<QStringList>())));
        QString errors;
        const QStringList offered = shell.complete(line, folder(), &errors);
        // Each QVERIFY2 ends the row at the first shell that fails, so later shells are not run
        // for that row.
        QVERIFY2(errors.isEmpty(), qPrintable(QLatin1String(shell.name) + QStringLiteral(": ") + errors));
        QVERIFY2(offered == expected,
                 qPrintable(QStringLiteral("%1 offers [%2], not [%3]")
                                .arg(QLatin1String(shell.name), offered.join(u' '), expected.join(u' '))));
    }
}

void TestShellCompletions::offers_every_option_of_help() {
    QSet<QString> shown;
    // Only long options in lower case match, so "-h" and a bare "--" are left out.
    const QRegularExpression option(QStringLiteral(R"((?<![\w-])--[a-z][a-z-]*)"));
    for (auto it = option.globalMatch(help_text()); it.hasNext();) {
        shown.insert(it.next().captured());
    }
    // Guards against an empty or unreadable --help, which would otherwise make the comparisons
    // below trivially pass.
    QVERIFY(shown.contains(QStringLiteral("--older-than")));

    for (const Shell& shell : SHELLS) {
        QSet<QString> offered;
        for (const char* line : {"vazere -", "vazere scan -", "vazere remove -"}) {
            QString errors;
            for (const QString& candidate : shell.complete(QLatin1String(line), folder(), &errors)) {
                // The union of long options over the three command lines must equal the set --help
                // names; the bare "--" end-of-options word is left out.
                if (candidate.startsWith(QLatin1String("--")) && candidate != QLatin1String("--")) {
                    offered.insert(candidate);
                }
            }
            QVERIFY2(errors.isEmpty(), qPrintable(errors));
        }
        QVERIFY2(offered == shown, shell.name);
    }
}

void TestShellCompletions::offers_every_mode_of_help() {
    const QRegularExpressionMatch usage =
        QRegularExpression(QStringLiteral(R"(--mode ([a-z]+(?:\|[a-z]+)+))")).match(help_text());
    QVERIFY2(usage.hasMatch(), "vazere --help shows no --mode choices");
    const QStringList modes = sorted(usage.captured(1).split(QLatin1Char('|')));
    for (const Shell& shell : SHELLS) {
        QString errors;
        // Each shell must offer exactly these modes, compared sorted.
        QVERIFY2(shell.complete(QStringLiteral("vazere scan --mode "), folder(), &errors) == modes,
                 shell.name);
        QVERIFY2(errors.isEmpty(), qPrintable(errors));
    }
}

QTEST_GUILESS_MAIN(TestShellCompletions)
#include "test_shell_completions.moc"
