// vazere's completions for bash, zsh and fish, loaded into the shells themselves: what each offers after
// a command line in a folder of known contents, and that together they offer every option and mode that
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

const QString COMPLETIONS_DIR = QStringLiteral(VAZERE_COMPLETIONS_DIR);

// Loads the completion file $1 as bash-completion does, then completes the words $2... as bash would
// have split the line, the last being the word under the cursor; prints one candidate per line.
const QString BASH_HARNESS = QStringLiteral(R"(
source "$1" || exit 3
shift
spec=$(complete -p vazere) || exit 4
function=${spec##* -F }
function=${function%% *}
COMP_WORDS=("$@")
COMP_CWORD=$(($# - 1))
COMP_LINE="$*"
COMP_POINT=${#COMP_LINE}
"$function" vazere "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
printf '%s\n' "${COMPREPLY[@]}"
)");

struct ShellRun {
    int code = -1;
    QStringList lines;
    QString errors;
};

ShellRun run_shell(const QString& shell, const QStringList& arguments, const QString& folder) {
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(shell, arguments);
    ShellRun run;
    if (!process.waitForStarted()) {
        run.errors = shell + QStringLiteral(" is missing; scripts/install-deps installs it");
        return run;
    }
    if (process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit) {
        run.code = process.exitCode();
    }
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
    const ShellRun run = run_shell(QStringLiteral("bash"),
                                   QStringList{QStringLiteral("--norc"), QStringLiteral("--noprofile"),
                                               QStringLiteral("-c"), BASH_HARNESS, QStringLiteral("bash"),
                                               COMPLETIONS_DIR + QStringLiteral("/vazere.bash")} +
                                       bash_words(line),
                                   folder);
    *errors = run.code == 0 ? QString() : QStringLiteral("status %1: %2").arg(run.code).arg(run.errors);
    return sorted(run.lines);
}

// The candidates fish offers at the end of `line`, without their descriptions or a folder's "/", sorted.
QStringList fish_complete(const QString& line, const QString& folder, QString* errors) {
    const ShellRun run = run_shell(QStringLiteral("fish"),
                                   {QStringLiteral("--no-config"), QStringLiteral("-c"),
                                    QStringLiteral("source $argv[1]; and complete -C $argv[2]"),
                                    COMPLETIONS_DIR + QStringLiteral("/vazere.fish"), line},
                                   folder);
    *errors = run.code == 0 ? QString() : QStringLiteral("status %1: %2").arg(run.code).arg(run.errors);
    QStringList candidates;
    for (const QString& candidate : run.lines) {
        QString word = candidate.section(QLatin1Char('\t'), 0, 0);
        if (word.endsWith(QLatin1Char('/'))) {
            word.chop(1);
        }
        candidates.append(word);
    }
    return sorted(candidates);
}

QString help_text() {
    QProcess vazere;
    vazere.start(QStringLiteral(VAZERE_PROGRAM), {QStringLiteral("--help")});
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
    void zsh_finds_its_completion();

private:
    std::unique_ptr<TempDir> folder_;
};

void TestShellCompletions::initTestCase() {
    // Two folders, a file, and a folder whose name begins with a dash.
    folder_ = std::make_unique<TempDir>();
    const QDir dir(QString::fromStdString(folder_->path()));
    for (const char* name : {"alpha", "beta", "-dash"}) {
        QVERIFY(dir.mkdir(QLatin1String(name)));
    }
    QFile file(dir.filePath(QStringLiteral("gamma.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
}

void TestShellCompletions::completes_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("bash");
    QTest::addColumn<QStringList>("fish");

    const QStringList commands = {QStringLiteral("remove"), QStringLiteral("scan")};
    const QStringList folders = {QStringLiteral("-dash"), QStringLiteral("alpha"), QStringLiteral("beta")};
    const QStringList entries = folders + QStringList{QStringLiteral("gamma.txt")};
    const QStringList modes = {QStringLiteral("ai"), QStringLiteral("all"), QStringLiteral("npm")};
    const QStringList scan_options = {QStringLiteral("--help"),       QStringLiteral("--json"),
                                      QStringLiteral("--min-size"),   QStringLiteral("--mode"),
                                      QStringLiteral("--older-than"), QStringLiteral("--sort"),
                                      QStringLiteral("--threads")};
    const QStringList none;

    // bash offers "--" among the options, fish offers -h and folders whose names begin with a dash.
    QTest::addRow("commands") << QStringLiteral("vazere ") << commands << commands;
    QTest::addRow("command, begun") << QStringLiteral("vazere sc") << words({"scan"}) << words({"scan"});
    QTest::addRow("options before a command") << QStringLiteral("vazere -") << words({"--help", "--version"})
                                              << words({"--help", "--version", "-h"});
    QTest::addRow("nothing after --version") << QStringLiteral("vazere --version ") << none << none;
    QTest::addRow("folders to scan, no files") << QStringLiteral("vazere scan ") << folders << folders;
    QTest::addRow("a folder to scan, begun")
        << QStringLiteral("vazere scan al") << words({"alpha"}) << words({"alpha"});
    QTest::addRow("options of scan") << QStringLiteral("vazere scan -")
                                     << sorted(scan_options + words({"--"}))
                                     << sorted(scan_options + words({"-h", "-dash"}));
    QTest::addRow("modes") << QStringLiteral("vazere scan --mode ") << modes << modes;
    QTest::addRow("modes, begun") << QStringLiteral("vazere scan --mode a") << words({"ai", "all"})
                                  << words({"ai", "all"});
    QTest::addRow("modes after =") << QStringLiteral("vazere scan --mode=") << modes
                                   << words({"--mode=ai", "--mode=all", "--mode=npm"});
    QTest::addRow("a mode after =, begun")
        << QStringLiteral("vazere scan --mode=n") << words({"npm"}) << words({"--mode=npm"});
    QTest::addRow("orders") << QStringLiteral("vazere scan --sort ") << words({"size"}) << words({"size"});
    QTest::addRow("a number of threads: no folders")
        << QStringLiteral("vazere scan --threads ") << none << none;
    QTest::addRow("days: no folders") << QStringLiteral("vazere scan --older-than ") << none << none;
    QTest::addRow("bytes: no folders") << QStringLiteral("vazere scan --min-size ") << none << none;
    QTest::addRow("a folder after an option")
        << QStringLiteral("vazere scan --mode ai ") << folders << folders;
    QTest::addRow("a folder after --json") << QStringLiteral("vazere scan --json ") << folders << folders;
    QTest::addRow("after --, a dash begins a folder")
        << QStringLiteral("vazere scan -- -") << words({"-dash"}) << words({"-dash"});
    QTest::addRow("folders and files to remove") << QStringLiteral("vazere remove ") << entries << entries;
    QTest::addRow("a file to remove, begun")
        << QStringLiteral("vazere remove g") << words({"gamma.txt"}) << words({"gamma.txt"});
    QTest::addRow("options of remove")
        << QStringLiteral("vazere remove -") << words({"--", "--help"}) << words({"--help", "-dash", "-h"});
    QTest::addRow("an unknown command") << QStringLiteral("vazere clean ") << none << none;
}

void TestShellCompletions::completes() {
    QFETCH(QString, line);
    QFETCH(QStringList, bash);
    QFETCH(QStringList, fish);
    const QString folder = QString::fromStdString(folder_->path());
    QString errors;
    QCOMPARE(bash_complete(line, folder, &errors), sorted(bash));
    QVERIFY2(errors.isEmpty(), qPrintable(errors));
    QCOMPARE(fish_complete(line, folder, &errors), sorted(fish));
    QVERIFY2(errors.isEmpty(), qPrintable(errors));
}

void TestShellCompletions::offers_every_option_of_help() {
    QSet<QString> shown;
    const QRegularExpression option(QStringLiteral(R"((?<![\w-])--[a-z][a-z-]*)"));
    for (auto it = option.globalMatch(help_text()); it.hasNext();) {
        shown.insert(it.next().captured());
    }
    QVERIFY(shown.contains(QStringLiteral("--older-than")));

    const QString folder = QString::fromStdString(folder_->path());
    for (const auto complete : {&bash_complete, &fish_complete}) {
        QSet<QString> offered;
        for (const char* line : {"vazere -", "vazere scan -", "vazere remove -"}) {
            QString errors;
            for (const QString& candidate : complete(QLatin1String(line), folder, &errors)) {
                if (candidate.startsWith(QLatin1String("--")) && candidate != QLatin1String("--")) {
                    offered.insert(candidate);
                }
            }
            QVERIFY2(errors.isEmpty(), qPrintable(errors));
        }
        QCOMPARE(offered, shown);
    }
}

void TestShellCompletions::offers_every_mode_of_help() {
    const QRegularExpressionMatch usage =
        QRegularExpression(QStringLiteral(R"(--mode ([a-z]+(?:\|[a-z]+)+))")).match(help_text());
    QVERIFY2(usage.hasMatch(), "vazere --help shows no --mode choices");
    const QStringList modes = sorted(usage.captured(1).split(QLatin1Char('|')));

    const QString folder = QString::fromStdString(folder_->path());
    QString errors;
    QCOMPARE(bash_complete(QStringLiteral("vazere scan --mode "), folder, &errors), modes);
    QCOMPARE(fish_complete(QStringLiteral("vazere scan --mode "), folder, &errors), modes);
}

void TestShellCompletions::zsh_finds_its_completion() {
    // Read without errors, and taken by compinit, from the folder it is installed in, for vazere.
    const QString file = COMPLETIONS_DIR + QStringLiteral("/_vazere");
    const ShellRun syntax = run_shell(QStringLiteral("zsh"), {QStringLiteral("-n"), file}, COMPLETIONS_DIR);
    QVERIFY2(syntax.code == 0 && syntax.errors.isEmpty(), qPrintable(syntax.errors));

    TempDir home;
    const ShellRun found =
        run_shell(QStringLiteral("zsh"),
                  {QStringLiteral("-f"), QStringLiteral("-c"),
                   QStringLiteral("fpath=($1 $fpath); autoload -Uz compinit; compinit -u -d $2/zcompdump; "
                                  "print -r -- $_comps[vazere]; autoload +X _vazere && print -r -- loaded"),
                   QStringLiteral("zsh"), COMPLETIONS_DIR, QString::fromStdString(home.path())},
                  COMPLETIONS_DIR);
    QVERIFY2(found.code == 0, qPrintable(found.errors));
    QCOMPARE(found.lines, (QStringList{QStringLiteral("_vazere"), QStringLiteral("loaded")}));
}

QTEST_GUILESS_MAIN(TestShellCompletions)
#include "test_shell_completions.moc"
