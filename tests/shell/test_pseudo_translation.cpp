// A translation installed for the user's locale changes what the window shows: a pseudo-translation
// that wraps every text, made from the window's sources, loaded the way the program loads one.

#include "find_description.h"
#include "fixture_tree.h"
#include "scan_support.h"
#include "translation_support.h"
#include "translations.h"
#include "window_support.h"

#include <QFileInfo>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using namespace vazere;
using namespace vazere::test;

namespace {

// Matches the replacement written in initTestCase, where each translation is its source between
// "[!! " and " !!]". For example, "Home" becomes "[!! Home !!]".
QString wrapped(const QString& text) {
    return QStringLiteral("[!! ") + text + QStringLiteral(" !!]");
}

} // namespace

class TestPseudoTranslation : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void no_translation_for_the_locale_changes_nothing();
    void buttons_and_labels();
    void status_log_and_bubble_of_a_scan();
    void tooltip_sentences();

private:
    // dir_ lives as long as the test object, so the .ts and .qm files built once in initTestCase
    // stay there for every test.
    TempDir dir_;
};

void TestPseudoTranslation::initTestCase() {
    if (!QFileInfo(lupdate_program()).isExecutable() || !QFileInfo(lrelease_program()).isExecutable()) {
        QSKIP("lupdate or lrelease is not installed (Debian's qt6-l10n-tools; scripts/install-deps installs "
              "it)");
    }
    const QString ts_file = QString::fromStdString(dir_ / "pseudo.ts");
    QString output;
    // Whatever the tool prints is collected in output and shown only if extraction fails.
    QVERIFY2(extract_template(ts_file, &output), qPrintable(output));

    QFile file(ts_file);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(file.readAll());
    file.close();
    // The source is XML-escaped already, so it goes into the translation as it stands. A text with a
    // count gets its one form and its other the same way, first, so that the plain texts' pattern
    // never reaches across one.
    static const QRegularExpression COUNTED(QStringLiteral(
        "<source>([^<]*)</source>(\\s*)<translation type=\"unfinished\">(\\s*<numerusform></numerusform>)+"
        "\\s*</translation>"));
    // Each counted message gets exactly two forms, both holding the wrapped source, so singular
    // and plural read the same.
    text.replace(COUNTED,
                 QStringLiteral("<source>\\1</source>\\2<translation><numerusform>[!! \\1 !!]</numerusform>"
                                "<numerusform>[!! \\1 !!]</numerusform></translation>"));
    static const QRegularExpression MESSAGE(
        QStringLiteral("<source>([^<]*)</source>(\\s*)<translation type=\"unfinished\"></translation>"));
    // \1 is the already-escaped source and \2 keeps the whitespace between the elements, so the
    // file's layout survives.
    text.replace(MESSAGE, QStringLiteral("<source>\\1</source>\\2<translation>[!! \\1 !!]</translation>"));
    // No unfinished marker may remain: a message that neither pattern matched would fail here
    // instead of quietly showing English.
    QVERIFY(!text.contains(QStringLiteral("type=\"unfinished\"")));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
    file.close();

    // The .qm name carries the German suffix, so a German default locale finds it and a French one
    // finds nothing.
    const QString qm_file = QString::fromStdString(dir_ / "vazere-cleaner_de.qm");
    QVERIFY2(run_tool(lrelease_program(), {ts_file, QStringLiteral("-qm"), qm_file}, &output),
             qPrintable(output));
}

// Runs first: a locale without a .qm leaves the window in English.
void TestPseudoTranslation::no_translation_for_the_locale_changes_nothing() {
    // QtTest runs the slots in declaration order. This test leaves German installed, and the tests
    // after it rely on that.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    // install_translations returns false when no file for the locale is found, and the window must
    // then keep its English texts.
    QVERIFY(!install_translations(QString::fromStdString(dir_.path())));
    ShownWindow window;
    QCOMPARE(run_scan_button(*window)->text(), QStringLiteral("START SCAN"));
    QCOMPARE(status_label(*window)->text(), QStringLiteral("Ready to scan"));

    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QVERIFY(install_translations(QString::fromStdString(dir_.path())));
}

void TestPseudoTranslation::buttons_and_labels() {
    ShownWindow window;
    QCOMPARE(run_scan_button(*window)->text(), wrapped(QStringLiteral("START SCAN")));
    QCOMPARE(clean_selected_button(*window)->text(), wrapped(QStringLiteral("Clean Selected")));
    QCOMPARE(clean_all_button(*window)->text(), wrapped(QStringLiteral("Clean All (Visible)")));
    QCOMPARE(status_label(*window)->text(), wrapped(QStringLiteral("Ready to scan")));
    QCOMPARE(window->windowTitle(), wrapped(QStringLiteral("Vazere Cleaner - AI Residue Removal")));
    QCOMPARE(run_scan_button(*window)->accessibleName(), wrapped(QStringLiteral("Start scan")));
    QCOMPARE(log_textbox(*window)->toPlainText(), wrapped(QStringLiteral("--- Activity Log ---")));
    // The scope is still known by its English name, whatever the button says.
    QCOMPARE(scope_name(*window), QStringLiteral("Home"));
    // The button text is translated even though the scope name checked just above is not.
    QCOMPARE(home_btn(*window)->text(), wrapped(QStringLiteral("Home")));
}

void TestPseudoTranslation::status_log_and_bubble_of_a_scan() {
    TempDir empty;
    ShownWindow window;
    // Scanning an empty temporary directory is the quickest way to reach the "nothing found"
    // texts.
    window->start_scan(empty.path());
    QTRY_VERIFY(!scan_running(*window));
    QCOMPARE(last_log_line(*window), wrapped(QStringLiteral("Scan complete. Nothing found.")));
    QCOMPARE(status_label(*window)->text(), wrapped(QStringLiteral("No residues found.")));
    QCOMPARE(filter_bar(*window)->labels().size(), std::size_t{1});
    // The single bubble's label is still the untranslated NO_RESULTS_LABEL; only its placeholder
    // shows the translated text.
    QCOMPARE(filter_bar(*window)->labels().front(), NO_RESULTS_LABEL);
    QCOMPARE(filter_bar(*window)->placeholder()->text(), wrapped(QStringLiteral("No results")));
}

void TestPseudoTranslation::tooltip_sentences() {
    FindFacts facts;
    facts.freed_bytes = 0;
    facts.installed_software = true;
    // With no freed bytes and installed software, the text must open with the wrapped "Frees"
    // sentence. The installed-software sentence, leading newline included, must appear as a
    // separately wrapped unit.
    const QString text = find_description("Cursor", "0 B", 0, facts, {}, 0);
    QVERIFY2(text.startsWith(QStringLiteral("[!! Frees ")), qPrintable(text));
    QVERIFY2(text.contains(wrapped(
                 QStringLiteral("\nBelongs to installed software: removing it can break that software."))),
             qPrintable(text));
    // 120 seconds gives "2 minutes ago", and the whole phrase, count included, is wrapped as one
    // translated text.
    QCOMPARE(time_ago(120), wrapped(QStringLiteral("2 minutes ago")));
}

QTEST_MAIN(TestPseudoTranslation)
#include "test_pseudo_translation.moc"
