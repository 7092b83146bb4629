// `vazere scan --json`, `--sort size`, `--older-than` and `--min-size`, run as a program.

#include "fixture_tree.h"
#include "git_fixture.h"
#include "vazere_process.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace vazere::test;

namespace {

// Seconds in one day; ages are set in whole days because --older-than takes a count of days, as
// its table rows show.
constexpr std::int64_t DAY = 86400;

QByteArray bytes(const std::string& text) {
    return QByteArray::fromStdString(text);
}

// Splits standard output at line feeds and parses each line as one JSON object, failing the test
// on any line that is not one. Empty output splits into a single empty piece, which passes the
// check and is removed, giving no objects.
std::vector<QJsonObject> parse_lines(const std::string& out) {
    std::vector<QJsonObject> objects;
    QList<QByteArray> lines = bytes(out).split('\n');
    // The last piece after the split is empty only when the output ends in a line feed, so a
    // cut-off final line fails here.
    if (lines.isEmpty() || !lines.back().isEmpty()) {
        fail("output does not end in a line feed");
    }
    lines.removeLast();
    for (const QByteArray& line : lines) {
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(line, &error);
        if (error.error != QJsonParseError::NoError || !document.isObject()) {
            fail("not a JSON object: " + line.toStdString());
        }
        objects.push_back(document.object());
    }
    return objects;
}

QStringList strings(std::initializer_list<const char*> texts) {
    QStringList list;
    for (const char* text : texts) {
        list << QString::fromUtf8(text);
    }
    return list;
}

// The "path" field escapes bytes that are not valid text, so the raw path is decoded from
// "path_b64" to compare it byte for byte.
std::string path_of(const QJsonObject& object) {
    return QByteArray::fromBase64(object.value(QStringLiteral("path_b64")).toString().toLatin1())
        .toStdString();
}

} // namespace

// init builds a fresh home tree with three finds before each test function, and cleanup deletes it
// afterwards.
class TestCliScanJson : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void one_object_per_find();
    void sort_and_filters_data();
    void sort_and_filters();
    void older_than_leaves_out_what_could_not_be_read();
    void counts_what_git_tracks();
    void unknown_count_is_null();

private:
    std::unique_ptr<TempDir> dir_;
    std::string home_;
    std::int64_t now_ = 0;
};

void TestCliScanJson::init() {
    dir_ = std::make_unique<TempDir>();
    home_ = dir_->path() + "/home";
    // Read once, so the mtime written below and the ISO time expected from it come from the same
    // second.
    now_ = std::time(nullptr);
    // Directly in the home, old.
    make_file(home_ + "/.gemini/settings.json", 300);
    // 400 days ago is past --older-than 365 but not past 500, which the table rows rely on.
    set_mtime(home_ + "/.gemini/settings.json", now_ - 400 * DAY);
    // In a Git work tree, recent, with a name that is not UTF-8 and holds a line feed.
    make_dirs(home_ + "/proj/.git");
    // The find is the node_modules directory, so its size is the 5000 bytes of a.js.
    make_file(home_ + "/proj/b\xff\nd/node_modules/a.js", 5000);
    // Below a hidden directory of the home, empty.
    make_dirs(home_ + "/.nvm/lib/node_modules");
}

void TestCliScanJson::cleanup() {
    dir_.reset();
}

void TestCliScanJson::one_object_per_find() {
    ProcessSetup setup;
    setup.environment["HOME"] = home_;
    const ProcessResult result = run_vazere({"scan", home_, "--json"}, setup);
    QCOMPARE(result.exit_code, 0);
    // The summary goes to standard error and the objects to standard output.
    QVERIFY2(result.err.starts_with("Found 3 items"), result.err.c_str());
    const std::vector<QJsonObject> objects = parse_lines(result.out);
    QCOMPARE(objects.size(), std::size_t{3});

    // Both lists are sorted before the comparison, so key order does not matter, but a missing or
    // an extra key fails.
    const QStringList keys = strings({"category", "size_bytes", "size_text", "freed_bytes", "files", "dirs",
                                      "newest_mtime", "in_git_work_tree", "git_tracked_files", "in_home",
                                      "installed_software", "mounts_inside", "complete", "path", "path_b64"});
    for (const QJsonObject& object : objects) {
        QStringList present = object.keys();
        present.sort();
        QStringList wanted = keys;
        wanted.sort();
        QCOMPARE(present, wanted);
    }
    // In the default order, by path bytes.
    const QJsonObject& gemini = objects[0];
    const QJsonObject& nvm = objects[1];
    const QJsonObject& odd = objects[2];
    QCOMPARE(path_of(nvm), home_ + "/.nvm/lib/node_modules");
    QCOMPARE(path_of(gemini), home_ + "/.gemini");
    QCOMPARE(path_of(odd), home_ + "/proj/b\xff\nd/node_modules");

    QCOMPARE(gemini.value(QLatin1String("category")).toString(), QStringLiteral("Gemini"));
    QCOMPARE(gemini.value(QLatin1String("size_bytes")).toInteger(), 300);
    QVERIFY(!gemini.value(QLatin1String("size_text")).toString().isEmpty());
    QVERIFY(gemini.value(QLatin1String("freed_bytes")).toInteger() > 0);
    QCOMPARE(gemini.value(QLatin1String("files")).toInteger(), 1);
    QCOMPARE(gemini.value(QLatin1String("dirs")).toInteger(), 0);
    // Seconds since the epoch, formatted as an ISO time in UTC, which is the form newest_mtime is
    // expected to take.
    const QDateTime old = QDateTime::fromSecsSinceEpoch(now_ - 400 * DAY, Qt::UTC);
    QCOMPARE(gemini.value(QLatin1String("newest_mtime")).toString(), old.toString(Qt::ISODate));
    // Outside a work tree the field is null; inside one it holds the work tree's path, as the
    // check on the odd find shows.
    QVERIFY(gemini.value(QLatin1String("in_git_work_tree")).isNull());
    QCOMPARE(gemini.value(QLatin1String("git_tracked_files")), QJsonValue(0));
    QCOMPARE(gemini.value(QLatin1String("in_home")).toBool(), true);
    QCOMPARE(gemini.value(QLatin1String("installed_software")).toBool(), false);
    QCOMPARE(gemini.value(QLatin1String("mounts_inside")).toInteger(), 0);
    QCOMPARE(gemini.value(QLatin1String("complete")).toBool(), true);
    QCOMPARE(gemini.value(QLatin1String("path")).toString(), QString::fromStdString(home_ + "/.gemini"));

    QCOMPARE(odd.value(QLatin1String("category")).toString(), QStringLiteral("Node Modules"));
    // The backslashes here are literal, so the expected text is the four characters \xff for byte
    // 0xff and the two characters \n for the line feed.
    QCOMPARE(odd.value(QLatin1String("path")).toString(),
             QString::fromStdString(home_ + "/proj/b\\xff\\nd/node_modules"));
    QCOMPARE(odd.value(QLatin1String("in_git_work_tree")).toString(),
             QString::fromStdString(home_ + "/proj"));
    // A work tree without an index tracks nothing.
    QCOMPARE(odd.value(QLatin1String("git_tracked_files")), QJsonValue(0));
    QCOMPARE(odd.value(QLatin1String("in_home")).toBool(), false);
    QCOMPARE(odd.value(QLatin1String("installed_software")).toBool(), false);

    // Zero files leave no newest mtime, so the field is null rather than a time.
    QVERIFY(nvm.value(QLatin1String("newest_mtime")).isNull());
    QCOMPARE(nvm.value(QLatin1String("files")).toInteger(), 0);
    QCOMPARE(nvm.value(QLatin1String("installed_software")).toBool(), true);
}

// Each row gives the options appended after "scan <home> --json" and the finds expected, in the
// order printed, relative to the home, with "proj" standing for the odd node_modules path.
void TestCliScanJson::sort_and_filters_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("finds"); // in the order printed, below the home
    QTest::addRow("default order") << QStringList() << strings({".gemini", ".nvm/lib/node_modules", "proj"});
    // Sizes are 5000 for proj, 300 for .gemini and 0 for the empty directory.
    QTest::addRow("largest first") << strings({"--sort", "size"})
                                   << strings({"proj", ".gemini", ".nvm/lib/node_modules"});
    // The bound includes its value: .gemini at exactly 300 bytes passes 300 but not 301. Both the
    // separate-argument form and the "=" form are accepted.
    QTest::addRow("at least 300 bytes") << strings({"--min-size", "300"}) << strings({".gemini", "proj"});
    QTest::addRow("at least 301 bytes") << strings({"--min-size=301"}) << strings({"proj"});
    // .gemini, 400 days old, passes 365 and the empty directory always passes, while proj was
    // written just now.
    QTest::addRow("unchanged for a year, empty ones too")
        << strings({"--older-than", "365"}) << strings({".gemini", ".nvm/lib/node_modules"});
    // At 500 days only the empty directory is still counted as old.
    QTest::addRow("unchanged for 500 days")
        << strings({"--older-than", "500"}) << strings({".nvm/lib/node_modules"});
    // 30 days keeps .gemini and the empty directory, and a minimum of 1 byte then drops the empty
    // one.
    QTest::addRow("filters together, largest first")
        << strings({"--older-than", "30", "--sort", "size", "--min-size", "1"}) << strings({".gemini"});
}

void TestCliScanJson::sort_and_filters() {
    QFETCH(QStringList, options);
    QFETCH(QStringList, finds);
    std::vector<std::string> arguments{"scan", home_, "--json"};
    for (const QString& option : options) {
        arguments.push_back(option.toStdString());
    }
    const ProcessResult result = run_vazere(arguments);
    QCOMPARE(result.exit_code, 0);
    std::vector<std::string> printed;
    for (const QJsonObject& object : parse_lines(result.out)) {
        std::string path = path_of(object);
        // The odd path holds bytes 0xff and a line feed, which the table cannot spell, so it is
        // mapped to "proj".
        if (path.ends_with("/node_modules") && path.find("/proj/") != std::string::npos) {
            path = home_ + "/proj";
        }
        // Removes the home and its slash, leaving the path relative to the home.
        printed.push_back(path.substr(home_.size() + 1));
    }
    std::vector<std::string> expected;
    for (const QString& find : finds) {
        expected.push_back(find.toStdString());
    }
    QCOMPARE(printed, expected);
    // The total counts what is printed.
    QVERIFY2(finds.isEmpty() ? result.err == "No residues found.\n"
                             : result.err.starts_with("Found " + std::to_string(finds.size()) + " items"),
             result.err.c_str());
}

// A find that cannot be read through may hold something changed today: never "old" to a script
// that removes what --older-than prints.
void TestCliScanJson::older_than_leaves_out_what_could_not_be_read() {
    make_file(home_ + "/locked/.claude/written-today.json", 10);
    // Mode 0311 gives everyone but the owner execute permission only, so the user nobody can pass
    // through .claude but not list it.
    QVERIFY(::chmod((home_ + "/locked/.claude").c_str(), 0311) == 0);
    ProcessSetup setup;
    setup.unprivileged = true;
    const ProcessResult all = run_vazere({"scan", home_ + "/locked", "--json"}, setup);
    // The exit status 126 means nobody could not execute the binary, so nothing here can be
    // checked.
    SKIP_IF_NOBODY_CANNOT_RUN(all);
    const std::vector<QJsonObject> objects = parse_lines(all.out);
    QCOMPARE(objects.size(), std::size_t{1});
    // The find is reported as incomplete, with a size of 0, because none of its contents could be
    // read.
    QCOMPARE(objects[0].value(QLatin1String("complete")).toBool(), false);
    QCOMPARE(objects[0].value(QLatin1String("size_bytes")).toInteger(), 0);

    // With --older-than the incomplete find is left out entirely, so nothing is printed and the
    // run still succeeds.
    const ProcessResult old = run_vazere({"scan", home_ + "/locked", "--json", "--older-than", "365"}, setup);
    QCOMPARE(old.out, std::string());
    QCOMPARE(old.err, std::string("No residues found.\n"));
    QCOMPARE(old.exit_code, 0);
}

// A project's committed rules counted from its index; what it ignores is not.
void TestCliScanJson::counts_what_git_tracks() {
    const std::string work = dir_->path() + "/work";
    make_dirs(work);
    // git add -A fills the index without a commit. The .gitignore keeps .claude/ out of it, so the
    // index lists the two .mdc files but not local.json.
    run_shell(work,
              QStringLiteral("git init -q app\n"
                             "mkdir -p app/.cursor/rules app/.claude\n"
                             "touch app/.cursor/rules/a.mdc app/.cursor/rules/b.mdc app/.claude/local.json\n"
                             "echo .claude/ > app/.gitignore\n"
                             "git -C app add -A\n"));
    const ProcessResult result = run_vazere({"scan", work, "--json"});
    QCOMPARE(result.exit_code, 0);
    // Keyed by the path relative to work. Comparing the whole map also fails on any unexpected
    // find.
    std::map<std::string, QJsonValue> tracked;
    for (const QJsonObject& object : parse_lines(result.out)) {
        tracked[path_of(object).substr(work.size() + 1)] = object.value(QLatin1String("git_tracked_files"));
    }
    QCOMPARE(tracked, (std::map<std::string, QJsonValue>{{"app/.claude", QJsonValue(0)},
                                                         {"app/.cursor", QJsonValue(2)}}));
}

// An index that cannot be read tells nothing: null, not 0; a repository without one tracks nothing.
void TestCliScanJson::unknown_count_is_null() {
    const std::string work = dir_->path() + "/work";
    make_dirs(work);
    // cut's index is truncated to 100 bytes after the add, so it can no longer be read, and fresh
    // never gets an index because nothing is added there.
    run_shell(work, QStringLiteral("git init -q cut\n"
                                   "git init -q fresh\n"
                                   "mkdir -p cut/.cursor fresh/.cursor\n"
                                   "touch cut/.cursor/a fresh/.cursor/a\n"
                                   "git -C cut add -A\n"
                                   "truncate -s 100 cut/.git/index\n"));
    const ProcessResult result = run_vazere({"scan", work, "--json"});
    QCOMPARE(result.exit_code, 0);
    std::map<std::string, QJsonValue> tracked;
    for (const QJsonObject& object : parse_lines(result.out)) {
        // A missing key would give an undefined value, not null, so its presence is checked first.
        QVERIFY(object.contains(QLatin1String("git_tracked_files")));
        tracked[path_of(object).substr(work.size() + 1)] = object.value(QLatin1String("git_tracked_files"));
    }
    QCOMPARE(tracked, (std::map<std::string, QJsonValue>{{"cut/.cursor", QJsonValue(QJsonValue::Null)},
                                                         {"fresh/.cursor", QJsonValue(0)}}));
}

// Runs the slots with a core application and no GUI.
QTEST_GUILESS_MAIN(TestCliScanJson)
#include "test_cli_scan_json.moc"
