// The manual pages as `man` shows them: no warnings from the formatter, the sections a reader looks
// for, and what they say about vazere's usage, options and exit statuses and about the window's
// shortcuts still agreeing with the programs.

#include "catalogue.h"
#include "fixture_tree.h"
#include "installed_files.h"
#include "vazere_cleaner_app.h"

#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSet>
#include <QShortcut>
#include <QTest>
#include <QXmlStreamReader>

using namespace vazere::test;

namespace {

const QString MANUAL_DIR = QStringLiteral(VAZERE_MANUAL_DIR);

struct Rendered {
    QString text;
    QString warnings;
    int code = -1;
};

// `man -l` on a page as built for installing (compressed); `width` columns, or the reader's 80.
Rendered render(const QString& page, const QString& locale, int width = 80) {
    // Start from the caller's environment but drop the variables that would pick a pager, add man
    // or roff options, keep formatting or choose other message languages, so that the output
    // depends only on the locale and width set below.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name :
         {"MANPAGER", "PAGER", "MANOPT", "MANROFFOPT", "MAN_KEEP_FORMATTING", "LANGUAGE"}) {
        environment.remove(QLatin1String(name));
    }
    // LC_ALL overrides LANG and every other LC_* variable, so it alone sets the character set the
    // page is formatted for.
    environment.insert(QStringLiteral("LC_ALL"), locale);
    // MANWIDTH fixes the line length man formats for, so the column positions that split_sections,
    // terms and listed_categories count on do not follow the terminal running the tests.
    environment.insert(QStringLiteral("MANWIDTH"), QString::number(width));
    QProcess man;
    man.setProcessEnvironment(environment);
    // --warnings has man pass the formatter's warnings to stderr, and -l reads the given path as a
    // file instead of searching the manual path, so the page checked is the built one and not an
    // installed copy.
    man.start(QStringLiteral("man"), {QStringLiteral("--warnings"), QStringLiteral("-l"),
                                      MANUAL_DIR + QLatin1Char('/') + page + QStringLiteral(".1.gz")});
    Rendered rendered;
    // The exit code is recorded only when man ends normally within 60 seconds, so a hang or a
    // crash leaves code at -1 and fails QCOMPARE(code, 0). Output is read in every case, so
    // whatever man printed still shows in a failure message.
    if (man.waitForFinished(60000) && man.exitStatus() == QProcess::NormalExit) {
        rendered.code = man.exitCode();
    }
    rendered.text = QString::fromUtf8(man.readAllStandardOutput());
    rendered.warnings = QString::fromUtf8(man.readAllStandardError());
    return rendered;
}

// A rendered page split at its section headings (the lines that start in the first column).
struct Sections {
    QStringList headings;
    // The lines keep their leading spaces, which terms and listed_categories read as columns.
    QHash<QString, QStringList> lines; // by heading, without blank lines
    // The last non-blank line of the page, with runs of spaces collapsed to one;
    // dated_by_the_release reads its first four words.
    QString footer;
};

Sections split_sections(const QString& text) {
    Sections sections;
    QStringList lines = text.split(QLatin1Char('\n'));
    // Trailing blank lines are dropped first, or one of them would be taken as the footer.
    while (!lines.isEmpty() && lines.back().trimmed().isEmpty()) {
        lines.removeLast();
    }
    // With fewer than two lines there is no header and footer to take off, so an empty Sections
    // comes back and the checks that follow fail on missing headings.
    if (lines.size() < 2) {
        return sections;
    }
    sections.footer = lines.takeLast().simplified();
    // The header line starts in the first column and would otherwise be read as a heading.
    lines.removeFirst(); // the header
    QString current;
    for (const QString& line : lines) {
        if (line.trimmed().isEmpty()) {
            continue;
        }
        // Body text is indented, so a line starting in column 0, such as "NAME", opens a section
        // and the indented lines after it belong to that section. A heading that appears twice is
        // listed twice in headings, but its lines go into one entry.
        if (!line.front().isSpace()) {
            current = line.trimmed();
            sections.headings.append(current);
        } else if (!current.isEmpty()) {
            sections.lines[current].append(line);
        }
    }
    return sections;
}

// Options as a reader sees them: "--mode", "-h"; not the dashes inside words (Ctrl-C, UTF-8).
QSet<QString> options_in(const QString& text) {
    // The lookbehind rejects a dash that follows a letter, digit, underscore or dash: in "Ctrl-C"
    // the "-C" follows 'l', and inside "--mode" the second dash follows the first. The name runs
    // over letters, digits, underscores and dashes only, so "--mode=ai" yields "--mode" and
    // "--min-size" stays whole.
    static const QRegularExpression option(QStringLiteral(R"((?<![\w-])(--?[A-Za-z][\w-]*))"));
    QSet<QString> found;
    for (auto match = option.globalMatch(text); match.hasNext();) {
        found.insert(match.next().captured(1));
    }
    return found;
}

QString help_text() {
    const Outcome outcome = run_tool(QStringLiteral(VAZERE_PROGRAM), {QStringLiteral("--help")});
    // A failing --help yields an empty text, so callers fail on their own checks (no usage, no
    // --help) instead of comparing against an error message.
    return outcome.code == 0 ? outcome.output : QString();
}

// The lines of the "Usage:" block of --help, without the word itself.
QStringList usage_lines(const QString& help) {
    // The block starts at the first line beginning with "Usage:" and ends at the next blank line.
    // Blank lines before it are skipped. For example, "Usage: vazere scan [options] [folder...]"
    // becomes "vazere scan [options] [folder...]", and each continuation line is kept with its
    // spaces collapsed.
    QStringList usage;
    for (const QString& line : help.split(QLatin1Char('\n'))) {
        if (line.trimmed().isEmpty()) {
            if (!usage.isEmpty()) {
                break;
            }
            continue;
        }
        // Before the block has started, only a line that begins with "Usage:" in its first column
        // opens it.
        if (usage.isEmpty() && !line.startsWith(QLatin1String("Usage:"))) {
            continue;
        }
        // mid(6) drops the six characters of "Usage:" together with the spaces after them.
        usage.append(line.startsWith(QLatin1String("Usage:")) ? line.mid(6).simplified() : line.simplified());
    }
    return usage;
}

// The statuses that --help's "Exit status:" paragraph names, as in "0 done, 1 a removal failed".
QSet<QString> help_exit_statuses(const QString& help) {
    const qsizetype start = help.indexOf(QLatin1String("Exit status:"));
    if (start < 0) {
        return {};
    }
    // The paragraph runs to the next blank line, or to the end of the text when none follows.
    const qsizetype end = help.indexOf(QLatin1String("\n\n"), start);
    const QString paragraph = help.mid(start, end < 0 ? -1 : end - start);
    // A number counts only when no letter, digit, underscore or dash comes before it and a space
    // and a letter come after it. In "0 done, 1 a removal failed" both 0 and 1 match. The 8 of
    // "UTF-8" follows a dash, and a number followed by punctuation has no space and letter after
    // it, so neither counts.
    static const QRegularExpression status(QStringLiteral(R"((?<![\w-])(\d+)(?= [A-Za-z]))"));
    QSet<QString> found;
    for (auto match = status.globalMatch(paragraph); match.hasNext();) {
        found.insert(match.next().captured(1));
    }
    return found;
}

// The terms of a section's tagged paragraphs: "F5", "Tab", "Shift+Tab" from "Tab, Shift+Tab  Move ...".
QSet<QString> terms(const QStringList& lines) {
    // A tag starts after exactly seven spaces; more indentation puts a space where \S is required.
    // The lazy capture stops at the first run of two or more spaces or at the end of the line, so
    // "       Tab, Shift+Tab  Move focus" yields "Tab, Shift+Tab" and a tag alone on its line is
    // taken whole. Any other line at that indent also contributes its words up to such a gap.
    static const QRegularExpression term(QStringLiteral(R"(^ {7}(\S+(?: \S+)*?)(?: {2,}|$))"));
    QSet<QString> found;
    for (const QString& line : lines) {
        const QRegularExpressionMatch match = term.match(line);
        if (match.hasMatch()) {
            // A tag naming several keys, separated by ", ", gives one term for each key.
            for (const QString& part : match.captured(1).split(QStringLiteral(", "))) {
                found.insert(part);
            }
        }
    }
    return found;
}

// "a, b and c", as the pages list names in a sentence.
QString english_list(const std::vector<std::string>& names) {
    // For {"a", "b", "c"} this gives "a, b and c", with no comma before "and"; one name gives just
    // that name, and an empty vector gives an empty string.
    QString text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) {
            text += i + 1 == names.size() ? QStringLiteral(" and ") : QStringLiteral(", ");
        }
        text += QString::fromStdString(names[i]);
    }
    return text;
}

// The tagged paragraphs of DESCRIPTION after "The names, by category:", as "name: patterns" lines.
// Their tags stand in a column of 14 (".TP 14"), the text at column 21; a wider tag stands alone
// on its line, its text on the next.
QStringList listed_categories(const QStringList& description) {
    // The tag column starts at 7 and is 14 wide, so the text starts at 7 + 14 = 21.
    const QString tag_indent(7, QLatin1Char(' '));
    const QString text_indent(21, QLatin1Char(' '));
    QStringList listed;
    // QStringList::indexOf with a regular expression matches whole entries, so the introducing
    // line must hold nothing but leading spaces and that phrase.
    qsizetype i = description.indexOf(QRegularExpression(QStringLiteral(" *The names, by category:")));
    if (i < 0) {
        return listed;
    }
    // The scan stops at the first line that fits none of the three shapes, so the list ends where
    // the run of tagged paragraphs ends.
    for (++i; i < description.size(); ++i) {
        const QString& line = description[i];
        // A line at column 21 continues only an entry that still ends in ": ", that is one whose
        // tag stood alone. A line at column 21 after an entry that already has its text fits no
        // branch and ends the scan.
        if (line.startsWith(text_indent) && !listed.isEmpty() &&
            listed.back().endsWith(QLatin1String(": "))) {
            listed.back() += line.simplified();
        } else if (line.size() > 21 && line.startsWith(tag_indent) && line[7] != QLatin1Char(' ') &&
                   line.mid(19, 2) == QLatin1String("  ") && line[21] != QLatin1Char(' ')) {
            listed.append(line.mid(7, 14).trimmed() + QStringLiteral(": ") + line.mid(21).simplified());
        } else if (i + 1 < description.size() && description[i + 1].startsWith(text_indent) &&
                   line.startsWith(tag_indent) && line[7] != QLatin1Char(' ')) {
            listed.append(line.trimmed() + QStringLiteral(": "));
        } else {
            break;
        }
    }
    return listed;
}

QString sorted_list(const QSet<QString>& set) {
    // Sorting makes the text independent of QSet's hash order, so it serves for messages and for
    // comparing two sets as strings.
    QStringList list(set.begin(), set.end());
    list.sort();
    return list.join(QStringLiteral(" "));
}

} // namespace

class TestManualPages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void renders_without_warnings_data();
    void renders_without_warnings();
    void sections_data();
    void sections();
    void dated_by_the_release();

    void synopsis_is_the_usage();
    void options_agree_with_help();
    void exit_statuses_agree_with_help();
    void window_shortcuts_listed();
    void categories_agree_with_the_catalogue();

private:
    // Wide, so that no line of a paragraph is broken.
    static Sections sections_of(const QString& name) {
        // At 200 columns in C.UTF-8 each paragraph stays on one line, so SYNOPSIS lines, tag
        // columns and the sentences quoted by the tests compare whole.
        return split_sections(render(name, QStringLiteral("C.UTF-8"), 200).text);
    }
};

void TestManualPages::initTestCase() {
    // A QSKIP in initTestCase skips every test of the class, so a machine without man reports
    // skips rather than failures.
    if (!run_tool(QStringLiteral("man"), {QStringLiteral("--version")}).started) {
        QSKIP("man is missing; scripts/install-deps installs man-db");
    }
}

void TestManualPages::renders_without_warnings_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("locale");
    for (const char* page : {"vazere", "vazere-cleaner"}) {
        // A UTF-8 terminal, and the plain ASCII one where the typographic characters fall back.
        for (const char* locale : {"C.UTF-8", "C"}) {
            // Row names read like "vazere, C".
            QTest::addRow("%s, %s", page, locale) << QString::fromLatin1(page) << QString::fromLatin1(locale);
        }
    }
}

void TestManualPages::renders_without_warnings() {
    QFETCH(QString, page);
    QFETCH(QString, locale);
    const Rendered rendered = render(page, locale);
    QCOMPARE(rendered.code, 0);
    QVERIFY2(rendered.warnings.isEmpty(), qPrintable(rendered.warnings));
    // The NAME heading shows that man produced a page and not just empty output with status 0.
    QVERIFY(rendered.text.contains(QLatin1String("NAME")));

    // groff's strictest warnings too, on the page before compression.
    const Outcome groff =
        run_tool(QStringLiteral("groff"),
                 {QStringLiteral("-ww"), QStringLiteral("-b"), QStringLiteral("-z"), QStringLiteral("-man"),
                  QStringLiteral("-Tutf8"), MANUAL_DIR + QLatin1Char('/') + page + QStringLiteral(".1")});
    // -z discards the formatted text and -ww turns on all of groff's warnings, so any output left
    // is a diagnostic; -b adds a backtrace to each one.
    QVERIFY2(groff.code == 0 && groff.output.isEmpty(), qPrintable(groff.output));
}

void TestManualPages::sections_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("headings");
    QTest::addRow("vazere") << QStringLiteral("vazere")
                            << QStringList{QStringLiteral("NAME"),        QStringLiteral("SYNOPSIS"),
                                           QStringLiteral("DESCRIPTION"), QStringLiteral("COMMANDS"),
                                           QStringLiteral("OPTIONS"),     QStringLiteral("OUTPUT"),
                                           QStringLiteral("EXIT STATUS"), QStringLiteral("ENVIRONMENT"),
                                           QStringLiteral("EXAMPLES"),    QStringLiteral("SEE ALSO")};
    QTest::addRow("vazere-cleaner") << QStringLiteral("vazere-cleaner")
                                    << QStringList{
                                           QStringLiteral("NAME"),        QStringLiteral("SYNOPSIS"),
                                           QStringLiteral("DESCRIPTION"), QStringLiteral("KEYS"),
                                           QStringLiteral("FILES"),       QStringLiteral("ENVIRONMENT"),
                                           QStringLiteral("EXIT STATUS"), QStringLiteral("SEE ALSO")};
}

void TestManualPages::sections() {
    QFETCH(QString, page);
    QFETCH(QStringList, headings);
    const Sections found = sections_of(page);
    // The whole list is compared, so a heading that is missing, extra or out of order fails.
    QCOMPARE(found.headings, headings);
    // whatis and apropos read the NAME line: "name - summary".
    const QStringList name = found.lines.value(QStringLiteral("NAME"));
    // At this width the NAME section must be exactly one line, "page - summary".
    QCOMPARE(name.size(), 1);
    QVERIFY2(name.front().trimmed().startsWith(page + QStringLiteral(" - ")), qPrintable(name.front()));
    // Each expected section must hold at least one non-blank line.
    for (const QString& heading : headings) {
        QVERIFY2(!found.lines.value(heading).isEmpty(), qPrintable(heading + QStringLiteral(" is empty")));
    }
}

void TestManualPages::dated_by_the_release() {
    // The newest changelog entry, the newest release of the metainfo and the pages' footers agree
    // with the version being built.
    QFile changelog(QStringLiteral(VAZERE_CHANGELOG));
    QVERIFY(changelog.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString entries = QString::fromUtf8(changelog.readAll());
    const QRegularExpressionMatch heading =
        QRegularExpression(QStringLiteral(R"(^vazere-cleaner \(([^)]+)\) )")).match(entries);
    QVERIFY2(heading.hasMatch(), "the changelog does not begin with an entry");
    QCOMPARE(heading.captured(1), QStringLiteral(VAZERE_VERSION));
    // match finds the first trailer, which closes the newest entry. The pattern takes the date
    // part of " -- name <address>  day, d Mon yyyy hh:mm:ss zone", stopping before the time.
    const QRegularExpressionMatch trailer =
        QRegularExpression(QStringLiteral(R"(\n -- [^\n]+>  ([A-Z][a-z]{2}, \d{1,2} [A-Z][a-z]{2} \d{4}) )"))
            .match(entries);
    QVERIFY2(trailer.hasMatch(), "the newest changelog entry has no trailer line");
    const QDate date = QDate::fromString(trailer.captured(1), QStringLiteral("ddd, d MMM yyyy"));
    QVERIFY2(date.isValid(), qPrintable(trailer.captured(1)));

    QFile metainfo(QStringLiteral(VAZERE_METAINFO));
    QVERIFY(metainfo.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&metainfo);
    // Reads forward to the first <release> start element, which this check takes as the newest
    // release. The loop body is empty because readNext in the condition does the work.
    while (!xml.atEnd() &&
           !(xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("release"))) {
    }
    // atEnd is true both when no release exists and when the XML has an error, since an error ends
    // the reading.
    QVERIFY2(!xml.atEnd(), "the metainfo names no release");
    QCOMPARE(xml.attributes().value(QLatin1String("version")).toString(), QStringLiteral(VAZERE_VERSION));
    // The release date must be the changelog date in ISO form, yyyy-MM-dd.
    QCOMPARE(xml.attributes().value(QLatin1String("date")).toString(), date.toString(Qt::ISODate));

    for (const char* name : {"vazere", "vazere-cleaner"}) {
        // The first four space-separated words of the footer are compared, "Vazere Cleaner", the
        // version and the ISO date, provided the version holds no space. Whatever the footer shows
        // after them is not checked.
        QCOMPARE(sections_of(QLatin1String(name)).footer.section(QLatin1Char(' '), 0, 3),
                 QStringLiteral("Vazere Cleaner " VAZERE_VERSION " ") + date.toString(Qt::ISODate));
    }
}

void TestManualPages::synopsis_is_the_usage() {
    const QStringList usage = usage_lines(help_text());
    // At least two usage lines are required, so a usage block cut short by a blank line is caught.
    QVERIFY2(usage.size() >= 2, "vazere --help shows no usage");
    QStringList synopsis;
    for (const QString& line :
         sections_of(QStringLiteral("vazere")).lines.value(QStringLiteral("SYNOPSIS"))) {
        synopsis.append(line.simplified());
    }
    // Line for line and in order, each SYNOPSIS line with its spaces collapsed must equal a usage
    // line.
    QCOMPARE(synopsis, usage);
}

void TestManualPages::options_agree_with_help() {
    const QString help = help_text();
    const QSet<QString> shown = options_in(help);
    QVERIFY(shown.contains(QStringLiteral("--help")));

    const Sections found = sections_of(QStringLiteral("vazere"));
    // Options are looked for in COMMANDS and OPTIONS only. The two are joined with a newline so
    // the last word of one section cannot run into the first of the next.
    const QSet<QString> described =
        options_in(found.lines.value(QStringLiteral("COMMANDS")).join(QLatin1Char('\n')) + QLatin1Char('\n') +
                   found.lines.value(QStringLiteral("OPTIONS")).join(QLatin1Char('\n')));
    // The check runs both ways: every option --help shows must be described, and every described
    // option must be shown.
    const QSet<QString> undescribed = shown - described;
    QVERIFY2(undescribed.isEmpty(),
             qPrintable(QStringLiteral("options of --help missing from COMMANDS and OPTIONS of "
                                       "packaging/man/vazere.1.in: ") +
                        sorted_list(undescribed)));
    // -h is --help's short form, which --help does not spell out; every other option of the page
    // must still exist.
    QSet<QString> gone = described - shown;
    gone.remove(QStringLiteral("-h"));
    QVERIFY2(gone.isEmpty(),
             qPrintable(QStringLiteral("options of the manual page that --help does not show: ") +
                        sorted_list(gone)));
    const Outcome short_help = run_tool(QStringLiteral(VAZERE_PROGRAM), {QStringLiteral("-h")});
    QCOMPARE(short_help.code, 0);
    // The -h output must equal the --help text exactly, which is why -h alone may be missing from
    // --help.
    QCOMPARE(short_help.output, help);
}

void TestManualPages::exit_statuses_agree_with_help() {
    const QSet<QString> shown = help_exit_statuses(help_text());
    // Statuses 0 and 2 must appear, so a missing or misparsed paragraph fails here, with the
    // statuses found in the message.
    QVERIFY2(shown.contains(QStringLiteral("0")) && shown.contains(QStringLiteral("2")),
             qPrintable(sorted_list(shown)));
    const QSet<QString> described =
        terms(sections_of(QStringLiteral("vazere")).lines.value(QStringLiteral("EXIT STATUS")));
    // Comparing the sorted texts checks that both sets are equal, and a failure prints both of
    // them.
    QCOMPARE(sorted_list(described), sorted_list(shown));
}

void TestManualPages::window_shortcuts_listed() {
    TempDir assets;
    // The window is built with the path of a fresh, empty temporary folder.
    vazere::VazereCleanerApp window(QString::fromStdString(assets.path()));
    const QSet<QString> listed =
        terms(sections_of(QStringLiteral("vazere-cleaner")).lines.value(QStringLiteral("KEYS")));
    // findChildren searches all descendants, so shortcuts owned by child widgets are checked too.
    const QList<QShortcut*> shortcuts = window.findChildren<QShortcut*>();
    QVERIFY(!shortcuts.isEmpty());
    for (const QShortcut* shortcut : shortcuts) {
        // Every key sequence of a shortcut is checked, alternates included. PortableText gives
        // names such as "Ctrl+F" or "Shift+Tab" whatever the platform and locale. Only this
        // direction is checked, so KEYS may list keys that no QShortcut has.
        for (const QKeySequence& key : shortcut->keys()) {
            const QString text = key.toString(QKeySequence::PortableText);
            QVERIFY2(listed.contains(text),
                     qPrintable(text + QStringLiteral(" is not under KEYS; listed: ") + sorted_list(listed)));
        }
    }
}

void TestManualPages::categories_agree_with_the_catalogue() {
    const Sections found = sections_of(QStringLiteral("vazere"));
    QStringList catalogue;
    // Builds "name: pattern, pattern" lines in the order of CATEGORIES, the same shape
    // listed_categories produces, so the comparison covers names, patterns and order.
    for (const vazere::Category& category : vazere::CATEGORIES) {
        QStringList patterns;
        for (const std::string& pattern : category.patterns) {
            patterns.append(QString::fromStdString(pattern));
        }
        catalogue.append(QString::fromStdString(category.name) + QStringLiteral(": ") +
                         patterns.join(QStringLiteral(", ")));
    }
    QCOMPARE(listed_categories(found.lines.value(QStringLiteral("DESCRIPTION"))), catalogue);

    const QString ai = english_list(vazere::mode_categories(vazere::ScanMode::ai));
    const QString npm = english_list(vazere::mode_categories(vazere::ScanMode::npm));
    const QStringList options = found.lines.value(QStringLiteral("OPTIONS"));
    // Finds the line that is exactly seven spaces followed by the option's tag and returns the
    // next line collapsed. The tag must stand on a line of its own; when it is missing or is the
    // last line, the result is an empty string and the comparison fails.
    const auto described = [&](const QString& option) {
        const qsizetype at = options.indexOf(QStringLiteral("       ") + option);
        return at >= 0 && at + 1 < options.size() ? options[at + 1].simplified() : QString();
    };
    QCOMPARE(described(QStringLiteral("--mode ai")),
             ai + QStringLiteral(", in this order, each sorted by path."));
    QCOMPARE(described(QStringLiteral("--mode npm")), npm + QLatin1Char('.'));

    // DESCRIPTION is joined into one collapsed string, so the sentence matches even if it is split
    // across paragraph lines.
    const QString window_page = sections_of(QStringLiteral("vazere-cleaner"))
                                    .lines.value(QStringLiteral("DESCRIPTION"))
                                    .join(QLatin1Char(' '))
                                    .simplified();
    const QString modes = QStringLiteral("Pick a mode: AI Tools (the categories ") + ai +
                          QStringLiteral(") or NPM Modules (") + npm + QStringLiteral(").");
    QVERIFY2(window_page.contains(modes), qPrintable(modes + QStringLiteral(" is not in vazere-cleaner(1)")));
}

QTEST_MAIN(TestManualPages)
#include "test_manual_pages.moc"
