// The scan mode radio buttons and the section header that follows them.

#include "window_support.h"

#include <QFrame>
#include <QPushButton>
#include <QRadioButton>

using namespace vazere;
using namespace vazere::test;

namespace {

// The header descriptions are compared in full, so any change to either sentence must be made here
// too.
const QString AI_DESCRIPTION = QStringLiteral(
    "Identify and remove cache, logs, and configs left by AI assistants (Gemini, Claude, Cursor...).");
const QString NPM_DESCRIPTION =
    QStringLiteral("Free up space by removing heavy node_modules directories from web projects.");

} // namespace

class TestScanMode : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void ai_look_at_start();
    void header_follows_the_mode_data();
    void header_follows_the_mode();
    void selecting_the_selected_mode_changes_nothing();
    void a_mode_change_leaves_one_bubble();
    void category_lists_match_the_catalogue();
    void toggling_a_radio_without_a_click_sets_the_mode();
};

// The window opens in AI mode with the primary colour and an empty count, because no scan has run
// yet.
void TestScanMode::ai_look_at_start() {
    ShownWindow window;
    QCOMPARE(window->scan_mode(), ScanMode::ai);
    QVERIFY(ai_radio(*window)->isChecked());
    QCOMPARE(fill_colour(scan_header_frame(*window)), colours::PRIMARY);
    QCOMPARE(scan_header_title(*window)->text(), QStringLiteral("AI Tools Cleanup"));
    QCOMPARE(scan_header_desc(*window)->text(), AI_DESCRIPTION);
    QCOMPARE(scan_header_count(*window)->text(), QString());
}

void TestScanMode::header_follows_the_mode_data() {
    QTest::addColumn<QString>("clicks"); // radio buttons clicked in turn: a for AI, n for NPM
    QTest::addColumn<QString>("mode");

    QTest::addRow("to NPM") << QStringLiteral("n") << QStringLiteral("npm");
    QTest::addRow("to NPM and back") << QStringLiteral("na") << QStringLiteral("ai");
    QTest::addRow("NPM twice") << QStringLiteral("nn") << QStringLiteral("npm");
    QTest::addRow("back and forth") << QStringLiteral("nan") << QStringLiteral("npm");
}

void TestScanMode::header_follows_the_mode() {
    QFETCH(QString, clicks);
    QFETCH(QString, mode);
    ShownWindow window;
    // shown follows the mode whose header is displayed. It starts at 'a' because the window opens
    // in AI mode.
    QChar shown = u'a';
    for (const QChar click : clicks) {
        // The count is reset before every click so that each click is judged on its own. In "nn",
        // the first n clears it and the second keeps "7 items".
        scan_header_count(*window)->setText(QStringLiteral("7 items")); // as a finished scan leaves it
        QTest::mouseClick(click == u'n' ? npm_radio(*window) : ai_radio(*window), Qt::LeftButton);
        // Another mode is another question, whose count is not known yet; the same one is unchanged.
        QCOMPARE(scan_header_count(*window)->text(), click == shown ? QStringLiteral("7 items") : QString());
        shown = click;
    }
    // After the sequence, the radio buttons, colour, title and description must all agree with the
    // last mode clicked.
    const bool npm = mode == QLatin1String("npm");
    QCOMPARE(window->scan_mode(), npm ? ScanMode::npm : ScanMode::ai);
    QCOMPARE(npm_radio(*window)->isChecked(), npm);
    QCOMPARE(ai_radio(*window)->isChecked(), !npm);
    QCOMPARE(fill_colour(scan_header_frame(*window)), npm ? colours::NPM : colours::PRIMARY);
    QCOMPARE(scan_header_title(*window)->text(),
             npm ? QStringLiteral("NPM Modules Cleanup") : QStringLiteral("AI Tools Cleanup"));
    QCOMPARE(scan_header_desc(*window)->text(), npm ? NPM_DESCRIPTION : AI_DESCRIPTION);
}

void TestScanMode::selecting_the_selected_mode_changes_nothing() {
    ShownWindow window;
    scan_header_count(*window)->setText(QStringLiteral("3 items"));
    // Clicking the radio button that is already checked must not clear the count or change the
    // mode.
    QTest::mouseClick(ai_radio(*window), Qt::LeftButton);
    QCOMPARE(window->scan_mode(), ScanMode::ai);
    QCOMPARE(scan_header_count(*window)->text(), QStringLiteral("3 items"));
}

void TestScanMode::a_mode_change_leaves_one_bubble() {
    ShownWindow window;
    // The bubbles are set directly, without a scan, and Gemini is selected. A mode change must
    // drop them back to only "All" and select it.
    filter_bar(*window)->show_bubbles({QStringLiteral("All"), QStringLiteral("Gemini")});
    filter_bar(*window)->select(QStringLiteral("Gemini"));
    QTest::mouseClick(npm_radio(*window), Qt::LeftButton);
    QCOMPARE(filter_bar(*window)->labels(), std::vector<QString>{QStringLiteral("All")});
    QCOMPARE(active_filter(*window), QStringLiteral("All"));
}

void TestScanMode::category_lists_match_the_catalogue() {
    ShownWindow window;
    // Both category lists are compared with exact vectors, so adding a category to either mode
    // fails here until the expectation is updated.
    const std::vector<std::string>& ai = mode_categories(vazere::ScanMode::ai);
    const std::vector<std::string>& npm = mode_categories(vazere::ScanMode::npm);
    QCOMPARE(ai, (std::vector<std::string>{"Gemini", "Claude", "IDE Agents", "Other Tools"}));
    QCOMPARE(npm, (std::vector<std::string>{"Node Modules"}));
    std::vector<std::string> catalogue;
    const VazereScanner scanner;
    // A fresh scanner's categories, taken in order, must equal the AI list followed by the NPM
    // list. A catalogue entry that belongs to no mode therefore fails the test.
    for (const Category& category : scanner.categories()) {
        catalogue.push_back(category.name);
    }
    // The filters list the AI mode's categories before the NPM mode's, in match order.
    std::vector<std::string> both = ai;
    both.insert(both.end(), npm.begin(), npm.end());
    QCOMPARE(catalogue, both);
}

// A screen reader selects a radio button with its toggle action, which sends no click.
void TestScanMode::toggling_a_radio_without_a_click_sets_the_mode() {
    ShownWindow window;
    // toggle() flips the checked state and emits toggled without any mouse event, so the mode must
    // follow the toggled state rather than a click.
    npm_radio(*window)->toggle();
    QCOMPARE(window->scan_mode(), ScanMode::npm);
    QCOMPARE(scan_header_title(*window)->text(), QStringLiteral("NPM Modules Cleanup"));
    // Toggling the AI button must bring back both the mode and the header title.
    ai_radio(*window)->toggle();
    QCOMPARE(window->scan_mode(), ScanMode::ai);
    QCOMPARE(scan_header_title(*window)->text(), QStringLiteral("AI Tools Cleanup"));
}

QTEST_MAIN(TestScanMode)
#include "test_scan_mode.moc"
