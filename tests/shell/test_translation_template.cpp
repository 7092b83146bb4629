// The committed translation template holds the window's texts and is what its sources give today.

#include "fixture_tree.h"
#include "translation_support.h"

#include <QFileInfo>
#include <QTest>

using namespace vazere::test;

class TestTranslationTemplate : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void holds_the_windows_texts_data();
    void holds_the_windows_texts();
    void committed_template_is_up_to_date();
    void holds_no_translation();
    void every_count_has_its_english_forms();

private:
    TempDir dir_;
    QString extracted_;
};

// Runs before each test function. The extracted template is written once into dir_, which lives as
// long as the test object, and later runs reuse that file.
void TestTranslationTemplate::init() {
    // Without an executable lupdate nothing can be extracted, so every test is skipped instead of
    // failing.
    if (!QFileInfo(lupdate_program()).isExecutable()) {
        QSKIP("lupdate is not installed (Debian's qt6-l10n-tools; scripts/install-deps installs it)");
    }
    extracted_ = QString::fromStdString(dir_ / "extracted.ts");
    if (!QFileInfo::exists(extracted_)) {
        QString output;
        // On failure, the tool's captured output becomes the message.
        QVERIFY2(extract_template(extracted_, &output), qPrintable(output));
    }
}

// Each row pairs a class context, namespace included, with a source text. The rows cover buttons,
// log lines, a %n plural, tooltips, accessible names and actions, menu items, and a sentence that
// begins with a newline.
void TestTranslationTemplate::holds_the_windows_texts_data() {
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("source");
    const QString window = QStringLiteral("vazere::VazereCleanerApp");
    const QString actions = QStringLiteral("vazere::ActionBlock");
    const QString sidebar = QStringLiteral("vazere::Sidebar");
    QTest::addRow("scan button") << actions << QStringLiteral("START SCAN");
    QTest::addRow("stop button") << actions << QStringLiteral("STOP");
    QTest::addRow("clean selected") << actions << QStringLiteral("Clean Selected");
    QTest::addRow("clean all") << actions << QStringLiteral("Clean All (Visible)");
    QTest::addRow("logs switch") << sidebar << QStringLiteral("Show Activity Logs");
    QTest::addRow("status") << QStringLiteral("vazere::Footer") << QStringLiteral("Ready to scan");
    QTest::addRow("log line") << window << QStringLiteral("Scan complete. Nothing found.");
    QTest::addRow("log line with counts") << window << QStringLiteral("Scan complete. %n items found (%1).");
    QTest::addRow("placeholder bubble")
        << QStringLiteral("vazere::FilterBar") << QStringLiteral("Everything clean! ✨");
    QTest::addRow("tooltip of a button") << actions << QStringLiteral("Stops the running scan (Esc)");
    QTest::addRow("accessible name") << sidebar << QStringLiteral("Scan scope: %1");
    QTest::addRow("appearance menu item") << sidebar << QStringLiteral("Light");
    QTest::addRow("tip") << QStringLiteral("vazere::TipsCarousel") << QStringLiteral("Usage Tips");
    QTest::addRow("controller's log line")
        << QStringLiteral("vazere::ScanController") << QStringLiteral("Stopping scan...");
    QTest::addRow("notification") << QStringLiteral("vazere::JobNotifier") << QStringLiteral("Scan finished");
    QTest::addRow("context menu") << QStringLiteral("vazere::ResultsView") << QStringLiteral("Open Folder");
    QTest::addRow("tooltip sentence")
        << QStringLiteral("vazere::FindDescription")
        << QStringLiteral("\nBelongs to installed software: removing it can break that software.");
    QTest::addRow("tooltip count") << QStringLiteral("vazere::FindDescription") << QStringLiteral("%1 files");
    QTest::addRow("accessible action")
        << QStringLiteral("vazere::ResultsAccessible") << QStringLiteral("Copy %1 to the clipboard");
    QTest::addRow("entry") << QStringLiteral("vazere::ResultsModel") << QStringLiteral("Folder %1");
}

void TestTranslationTemplate::holds_the_windows_texts() {
    QFETCH(QString, context);
    QFETCH(QString, source);
    const auto extracted = ts_messages(extracted_);
    // A text must appear both in a fresh extraction and in the committed template, so a text
    // missing from either one fails.
    QVERIFY2(extracted.contains({context, source}), qPrintable(source));
    QVERIFY2(ts_messages(QStringLiteral(VAZERE_TEMPLATE)).contains({context, source}), qPrintable(source));
}

// Fails when a text was added or changed without `--target update_translations`.
void TestTranslationTemplate::committed_template_is_up_to_date() {
    const auto extracted = ts_messages(extracted_);
    const auto committed = ts_messages(QStringLiteral(VAZERE_TEMPLATE));
    // A floor of 50 messages keeps an empty or broken extraction from passing both loops below
    // with nothing to compare.
    QVERIFY(extracted.size() > 50);
    // Each direction is checked separately, reporting texts missing from the committed file and
    // texts it still holds that the sources dropped.
    for (const auto& [context, source] : extracted) {
        QVERIFY2(committed.contains({context, source}),
                 qPrintable(context + QStringLiteral(": missing ") + source));
    }
    for (const auto& [context, source] : committed) {
        QVERIFY2(extracted.contains({context, source}),
                 qPrintable(context + QStringLiteral(": no longer in the sources: ") + source));
    }
}

// The template is the English source only: every translation is empty and unfinished.
void TestTranslationTemplate::holds_no_translation() {
    QFile file(QStringLiteral(VAZERE_TEMPLATE));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    const qsizetype messages = text.count(QStringLiteral("<message>"));
    QVERIFY(messages > 50);
    // The count of empty unfinished translations must equal the count of messages.
    QCOMPARE(text.count(QStringLiteral("<translation type=\"unfinished\"></translation>")), messages);
    // The texts with a count are there too, with no forms of their own.
    const qsizetype counted = text.count(QStringLiteral("<message numerus=\"yes\">"));
    QVERIFY(counted >= 10);
    QCOMPARE(text.count(QStringLiteral("<numerusform></numerusform>")), counted);
    // The file must carry no source locations, and the up-to-date check compares only context and
    // source pairs.
    QVERIFY(!text.contains(QStringLiteral("<location")));
}

// "1 items" never shows: every text with a count has its two English forms, written out, each
// keeping the count and every argument of the source.
void TestTranslationTemplate::every_count_has_its_english_forms() {
    // Both files are read into maps from a context and source pair to that message's plural forms.
    const auto counted = numerus_forms(QStringLiteral(VAZERE_TEMPLATE));
    const auto english = numerus_forms(QStringLiteral(VAZERE_ENGLISH_PLURALS));
    QVERIFY(counted.size() >= 10);
    QCOMPARE(english.size(), counted.size());
    for (auto text = counted.cbegin(); text != counted.cend(); ++text) {
        const auto& [context, source] = text.key();
        // A text with no English entry yields an empty list, which fails the two-form check with a
        // named message.
        const QStringList forms = english.value(text.key());
        QVERIFY2(forms.size() == 2, qPrintable(context + QStringLiteral(": no English forms of ") + source));
        for (const QString& form : forms) {
            QVERIFY2(form.contains(QStringLiteral("%n")), qPrintable(source));
            // A form keeps %1 or %2 exactly when the source has it. For "Scan complete. %n items
            // found (%1).", both forms must hold %1 and neither may add %2.
            for (const QString& argument : {QStringLiteral("%1"), QStringLiteral("%2")}) {
                QCOMPARE(form.contains(argument), source.contains(argument));
            }
        }
        QCOMPARE(forms.at(1), source); // the plural is the source itself
    }
}

QTEST_GUILESS_MAIN(TestTranslationTemplate)
#include "test_translation_template.moc"
