// The sentences a row's tooltip and accessible description tell of its find.

#include "find_description.h"
#include "results_model.h"
#include "results_support.h"

#include <QAbstractItemModelTester>
#include <QTest>

using namespace vazere;
using namespace vazere::test;

namespace {

// A fixed clock is passed to find_description and set on the model, so every age is the same on
// each run.
constexpr std::int64_t NOW = 1'800'000'000;
constexpr std::int64_t DAY = 86400;

} // namespace

class TestFindDescription : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sentences_data();
    void sentences();
    void ages_data();
    void ages();
    void row_tooltip_and_description_data();
    void row_tooltip_and_description();
};

// Each row gives FindFacts and the exact expected text. The first line joins the freed size, the
// file count and the age with a middle dot. The work-tree and Git sentences share the next line.
// Installed software takes a line of its own after them.
void TestFindDescription::sentences_data() {
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("size_text");
    QTest::addColumn<qulonglong>("size_bytes");
    QTest::addColumn<FindFacts>("facts");
    QTest::addColumn<QString>("expected");
    const std::string home = "/home/u";

    FindFacts linked;
    // 13,002,342 / 1,048,576 ≈ 12.40, shown as "12.4 MB". Units are 1024-based with one decimal.
    linked.freed_bytes = 13'002'342;
    linked.kept_elsewhere_bytes = 200'000'000;
    linked.files = 2401;
    // 240 days at 30 days a month reads as "8 months ago".
    linked.newest_mtime = NOW - 240 * DAY;
    // 200,000,000 of 236,666,060 bytes is about 85% kept elsewhere, enough for "most of them".
    QTest::addRow("mostly hard links to files kept elsewhere")
        << "Node Modules"
        << "225.70 MB" << qulonglong{236'666'060} << linked
        << "Frees 12.4 MB on disk (225.70 MB of files, most of them hard links to files kept elsewhere) "
           "\u00B7 "
           "2,401 files \u00B7 last changed 8 months ago";
    FindFacts some_linked = linked;
    // At exactly half the hard-link clause is dropped. The parenthesis stays because the freed
    // bytes still differ from size_bytes.
    some_linked.kept_elsewhere_bytes = 118'333'030; // half, not most
    QTest::addRow("some hard links to files kept elsewhere")
        << "Node Modules"
        << "225.70 MB" << qulonglong{236'666'060} << some_linked
        << "Frees 12.4 MB on disk (225.70 MB of files) \u00B7 2,401 files \u00B7 last changed 8 months ago";

    FindFacts plain;
    plain.freed_bytes = 4096;
    plain.files = 1;
    plain.newest_mtime = NOW - 30;
    // Freed bytes equal size_bytes (4096 each), so there is no parenthesis. One file takes the
    // singular, and 30 seconds is under a minute, so the age reads "just now".
    QTest::addRow("same size on disk, one file")
        << "Claude"
        << "4.0 KB" << qulonglong{4096} << plain
        << "Frees 4.0 KB on disk \u00B7 1 file \u00B7 last changed just now";

    FindFacts empty;
    empty.freed_bytes = 4096;
    // With no files and the scan complete, "empty" replaces the age. The freed 4096 bytes against
    // a size of 0 still add "(0B of files)".
    QTest::addRow("empty") << "Gemini"
                           << "0B" << qulonglong{0} << empty
                           << "Frees 4.0 KB on disk (0B of files) \u00B7 0 files \u00B7 empty";

    FindFacts git = plain;
    // A work tree under "/home/u" is shown with "~" in place of the home.
    git.git_work_tree = home + "/work/acme/ora-hash";
    QTest::addRow("in a work tree below the home")
        << "Claude"
        << "4.0 KB" << qulonglong{4096} << git
        << "Frees 4.0 KB on disk \u00B7 1 file \u00B7 last changed just now\nInside the Git work tree "
           "~/work/acme/ora-hash: it may hold settings shared with the project.";

    FindFacts odd_git = plain;
    // Outside the home the path is shown in full through the display rule, so the line feed and
    // the byte 0xFF become escapes.
    odd_git.git_work_tree = "/srv/a\nb\xff";
    QTest::addRow("work tree with an odd name, outside the home")
        << "Claude"
        << "4.0 KB" << qulonglong{4096} << odd_git
        << "Frees 4.0 KB on disk \u00B7 1 file \u00B7 last changed just now\nInside the Git work tree "
           "/srv/a\\nb\\xff: it may hold settings shared with the project.";

    FindFacts in_home = plain;
    in_home.in_home = true;
    QTest::addRow("a tool's folder in the home")
        << "Gemini"
        << "4.0 KB" << qulonglong{4096} << in_home
        << "Frees 4.0 KB on disk \u00B7 1 file \u00B7 last changed just now\nA tool's settings folder in "
           "your home: "
           "removing it can sign you out of the tool and lose its history.";
    // The same in-home facts under this category add no settings-folder sentence.
    QTest::addRow("node_modules in the home is no tool's folder")
        << "Node Modules"
        << "4.0 KB" << qulonglong{4096} << in_home
        << "Frees 4.0 KB on disk \u00B7 1 file \u00B7 last changed just now";

    FindFacts installed = plain;
    installed.installed_software = true;
    // The installed-software sentence goes on its own line after the work-tree line, even when
    // both apply.
    installed.git_work_tree = home + "/.vscode/ext";
    QTest::addRow("installed software in a work tree")
        << "Node Modules"
        << "4.0 KB" << qulonglong{4096} << installed
        << "Frees 4.0 KB on disk \u00B7 1 file \u00B7 last changed just now\nInside the Git work tree "
           "~/.vscode/ext: "
           "it may hold settings shared with the project.\nBelongs to installed software: removing it can "
           "break that software.";

    FindFacts tracked = git;
    // A known, non-zero tracked count adds a sentence to the work-tree line, with thousands
    // grouping and the plural.
    tracked.git_tracked_files = 2401;
    QTest::addRow("files tracked by Git")
        << "IDE Agents"
        << "4.0 KB" << qulonglong{4096} << tracked
        << "Frees 4.0 KB on disk \u00B7 1 file \u00B7 last changed just now\nInside the Git work tree "
           "~/work/acme/ora-hash: it may hold settings shared with the project. 2,401 files here are tracked "
           "by Git: removing them changes the project.";
    FindFacts one_tracked = git;
    // A count of 1 switches to "1 file here is tracked" and "removing it".
    one_tracked.git_tracked_files = 1;
    QTest::addRow("one file tracked by Git")
        << "Claude"
        << "4.0 KB" << qulonglong{4096} << one_tracked
        << "Frees 4.0 KB on disk \u00B7 1 file \u00B7 last changed just now\nInside the Git work tree "
           "~/work/acme/ora-hash: it may hold settings shared with the project. 1 file here is tracked by "
           "Git: removing it changes the project.";
    FindFacts tracked_installed = installed;
    tracked_installed.git_tracked_files = 3;
    QTest::addRow("files tracked by Git, then installed software")
        << "Node Modules"
        << "4.0 KB" << qulonglong{4096} << tracked_installed
        << "Frees 4.0 KB on disk \u00B7 1 file \u00B7 last changed just now\nInside the Git work tree "
           "~/.vscode/ext: it may hold settings shared with the project. 3 files here are tracked by Git: "
           "removing them changes the project.\nBelongs to installed software: removing it can break that "
           "software.";

    FindFacts unknown = git;
    // An emptied count means the index could not be read. The "unknown" sentence takes the place
    // of the tracked one.
    unknown.git_tracked_files.reset();
    QTest::addRow("Git's index could not be read")
        << "Claude"
        << "4.0 KB" << qulonglong{4096} << unknown
        << "Frees 4.0 KB on disk \u00B7 1 file \u00B7 last changed just now\nInside the Git work tree "
           "~/work/acme/ora-hash: it may hold settings shared with the project. Git's index could not be "
           "read "
           "here: whether Git tracks files inside is unknown.";
    FindFacts unknown_installed = installed;
    unknown_installed.git_tracked_files.reset();
    QTest::addRow("Git's index could not be read, then installed software")
        << "Node Modules"
        << "4.0 KB" << qulonglong{4096} << unknown_installed
        << "Frees 4.0 KB on disk \u00B7 1 file \u00B7 last changed just now\nInside the Git work tree "
           "~/.vscode/ext: it may hold settings shared with the project. Git's index could not be read here: "
           "whether Git tracks files inside is unknown.\nBelongs to installed software: removing it can "
           "break "
           "that software.";

    // freed_bytes stays at its zero default, so this reads "Frees 0B on disk (4.0 KB of files)".
    // Removal is refused for a link.
    FindFacts link;
    link.files = 1;
    link.newest_mtime = NOW - 30;
    link.link_target = "/data/shared/claude";
    QTest::addRow("a link to a folder")
        << "Claude"
        << "4.0 KB" << qulonglong{4096} << link
        << "Frees 0B on disk (4.0 KB of files) \u00B7 1 file \u00B7 last changed just now\nA link to "
           "/data/shared/claude: removing it is refused.";
    // When the link holds the scan, its sentence ends in "not measured". The "could not be read"
    // sentence does not appear, even though complete is false.
    FindFacts loop;
    loop.link_target = "/";
    loop.link_holds_scan = true;
    loop.complete = false;
    QTest::addRow("a link to what holds the scan")
        << "Claude"
        << "0B" << qulonglong{0} << loop
        << "Frees 0B on disk \u00B7 0 files\nA link to /, which holds this scan: not measured.";

    // With nothing read, complete false suppresses "empty" and adds the "at least this much"
    // sentence.
    FindFacts unreadable;
    unreadable.complete = false;
    QTest::addRow("nothing could be read: not \"empty\"")
        << "Claude"
        << "0B" << qulonglong{0} << unreadable
        << "Frees 0B on disk \u00B7 0 files\nSome folders inside could not be read: it holds at least this "
           "much.";
    FindFacts partly = plain;
    partly.complete = false;
    QTest::addRow("partly read") << "Node Modules"
                                 << "4.0 KB" << qulonglong{4096} << partly
                                 << "Frees 4.0 KB on disk \u00B7 1 file \u00B7 last changed just now\nSome "
                                    "folders inside could not be "
                                    "read: it holds at least this much.";

    FindFacts mounted = plain;
    // Two mounts are counted, but only first_mount is named in the sentence.
    mounted.mounts_inside = 2;
    mounted.first_mount = home + "/p/node_modules/cache";
    QTest::addRow("another file system inside")
        << "Node Modules"
        << "4.0 KB" << qulonglong{4096} << mounted
        << "Frees 4.0 KB on disk \u00B7 1 file \u00B7 last changed just now\nHolds another file system at "
           "~/p/node_modules/cache: removing stops there.";
}

void TestFindDescription::sentences() {
    QFETCH(QString, category);
    QFETCH(QString, size_text);
    QFETCH(qulonglong, size_bytes);
    QFETCH(FindFacts, facts);
    QFETCH(QString, expected);
    // The home lets paths below it be shortened to "~". NOW is the time the age is measured from.
    QCOMPARE(
        find_description(category.toStdString(), size_text.toStdString(), size_bytes, facts, "/home/u", NOW),
        expected);
}

// Seconds map to text by whole units, always rounded down: under 60 is "just now", then minutes,
// hours, days, 30-day months and 365-day years. So 364 days is 12 months and 1000 days is 2 years.
void TestFindDescription::ages_data() {
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("text");
    QTest::addRow("0 s") << qint64{0} << "just now";
    QTest::addRow("59 s") << qint64{59} << "just now";
    QTest::addRow("60 s") << qint64{60} << "1 minute ago";
    QTest::addRow("59 min") << qint64{59 * 60} << "59 minutes ago";
    QTest::addRow("1 h") << qint64{3600} << "1 hour ago";
    QTest::addRow("23 h") << qint64{23 * 3600} << "23 hours ago";
    QTest::addRow("1 day") << qint64{DAY} << "1 day ago";
    QTest::addRow("29 days") << qint64{29 * DAY} << "29 days ago";
    QTest::addRow("30 days") << qint64{30 * DAY} << "1 month ago";
    QTest::addRow("364 days") << qint64{364 * DAY} << "12 months ago";
    QTest::addRow("365 days") << qint64{365 * DAY} << "1 year ago";
    QTest::addRow("1000 days") << qint64{1000 * DAY} << "2 years ago";
}

void TestFindDescription::ages() {
    QFETCH(qint64, seconds);
    QFETCH(QString, text);
    QCOMPARE(time_ago(seconds), text);
}

void TestFindDescription::row_tooltip_and_description_data() {
    QTest::addColumn<bool>("count_known");
    QTest::addColumn<QString>("git_sentence");
    // The default count is known and adds no Git sentence, as in the rows without a tracked count.
    QTest::addRow("nothing tracked") << true << QString();
    QTest::addRow("Git's index could not be read")
        << false
        << QStringLiteral(" Git's index could not be read here: whether Git tracks files inside is unknown.");
}

// The model gives a row's sentences as its tooltip and after what its check box and expand button do.
void TestFindDescription::row_tooltip_and_description() {
    QFETCH(bool, count_known);
    QFETCH(QString, git_sentence);
    ModelListingAtOnce model;
    // The tester checks the model's consistency as rows are set and reports through QtTest.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.set_home_directory("/home/u");
    // The clock is set to NOW, so a newest_mtime two days back reads "2 days ago".
    model.set_clock([] { return NOW; });
    // The check box and expand texts name the raw path, while the work tree in the facts is
    // shortened to ~/work/p.
    ResidueRow row = row_of("Claude", "/home/u/work/p/.claude", 4096);
    row.facts.freed_bytes = 4096;
    row.facts.files = 3;
    row.facts.newest_mtime = NOW - 2 * DAY;
    row.facts.git_work_tree = "/home/u/work/p";
    if (!count_known) {
        // Emptying the optional count selects the "index could not be read" sentence.
        row.facts.git_tracked_files.reset();
    }
    std::vector<ResidueRow> rows;
    rows.push_back(std::move(row));
    model.set_rows(std::move(rows));

    const QString facts = QStringLiteral("Frees 4.0 KB on disk \u00B7 3 files \u00B7 last changed 2 days "
                                         "ago\nInside the Git work tree ~/work/p: it "
                                         "may hold settings shared with the project.") +
                          git_sentence;
    const QModelIndex index = model.index(0, 0);
    QCOMPARE(index.data(Qt::ToolTipRole).toString(), facts);
    // The accessible description first names the check box and expand actions with the full path,
    // then repeats the tooltip's sentences.
    QCOMPARE(index.data(Qt::AccessibleDescriptionRole).toString(),
             QStringLiteral("Check box for /home/u/work/p/.claude. Expand /home/u/work/p/.claude. ") + facts);
}

QTEST_MAIN(TestFindDescription)
#include "test_find_description.moc"
