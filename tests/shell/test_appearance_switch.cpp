// The appearance menu: every colour pair flips at once, single colours stay.

#include "style.h"
#include "toggle_switch.h"
#include "window_support.h"

#include <QComboBox>
#include <QFrame>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <functional>

using namespace vazere;
using namespace vazere::test;
using colours::ColourPair;

namespace {

// One colour of the window: where it is read, and what it must be in each appearance.
struct Probe {
    // Name printed at the head of the failure message built by mismatch.
    const char* what;
    // Reads the colour the window shows now; it runs afresh on every check, so it sees the current
    // appearance.
    std::function<QColor(VazereCleanerApp&)> read;
    // Expected colour for each appearance; mismatch takes the one for the appearance being
    // checked.
    ColourPair expected;
};

// Same colour in both appearances, so the probes built with it check that switching leaves that
// colour alone.
ColourPair single(const QColor& colour) {
    return {colour, colour};
}

// Takes an int so the probe lambdas can write bubble(w, 0). After show_everything, index 0 is read
// as the selected bubble and index 1 as the unselected one.
QPushButton* bubble(VazereCleanerApp& window, int index) {
    return bubble_at(window, static_cast<std::size_t>(index));
}

// Built once, on the first call, and shared by every test. The lambdas take the window as an
// argument, so the list holds no window and stays usable across the ShownWindow each test makes.
const std::vector<Probe>& probes() {
    static const std::vector<Probe> all{
        // Pairs
        {"window background",
         [](VazereCleanerApp& w) {
             return shown_colour(main_area(w), {3, 3});
         },
         colours::WINDOW},
        {"sidebar",
         [](VazereCleanerApp& w) {
             return shown_colour(sidebar(w), {3, 300});
         },
         colours::PANEL},
        {"tips bubble",
         [](VazereCleanerApp& w) {
             // The point follows the bubble's current size: three quarters across and 6 above the
             // bottom. A 200 by 80 bubble is read at (150, 74).
             return shown_colour(info_bubble(w),
                                 {info_bubble(w)->width() * 3 / 4, info_bubble(w)->height() - 6});
         },
         colours::PANEL},
        {"results area", [](VazereCleanerApp& w) { return fill_colour(results_frame(w)); },
         colours::RESULTS_PANEL},
        {"log box",
         [](VazereCleanerApp& w) {
             // Read 20 in from the right edge and 70 down, so the point moves with the box's
             // width: a 400-wide box is read at (380, 70).
             return shown_colour(log_textbox(w), {log_textbox(w)->width() - 20, 70});
         },
         colours::TEXT_BOX},
        {"plain text", [](VazereCleanerApp& w) { return text_colour(brand_title(w)); }, colours::TEXT},
        {"unselected bubble text", [](VazereCleanerApp& w) { return text_colour(bubble(w, 1)); },
         colours::BUBBLE_TEXT},
        {"bulk check text", [](VazereCleanerApp& w) { return text_colour(check_all_button(w)); },
         colours::BULK_TEXT},
        {"disabled Clean All text", [](VazereCleanerApp& w) { return text_colour(clean_all_button(w)); },
         colours::dimmed(colours::CLEAN_ALL_TEXT)},
        {"disabled Clean Selected", [](VazereCleanerApp& w) { return fill_colour(clean_selected_button(w)); },
         colours::dimmed(single(colours::CLEAN_SELECTED))},
        {"appearance menu", [](VazereCleanerApp& w) { return fill_colour(app_menu(w)); }, colours::BUTTON},
        {"switch track",
         [](VazereCleanerApp& w) { return logs_switch(w)->property("progress_colour").value<QColor>(); },
         colours::BUTTON},
        {"version", [](VazereCleanerApp& w) { return text_colour(brand_version(w)); }, colours::VERSION_TEXT},
        {"header description", [](VazereCleanerApp& w) { return text_colour(scan_header_desc(w)); },
         colours::HEADER_DESCRIPTION},
        // Single colours
        {"header fill", [](VazereCleanerApp& w) { return fill_colour(scan_header_frame(w)); },
         single(colours::PRIMARY)},
        {"header title", [](VazereCleanerApp& w) { return text_colour(scan_header_title(w)); },
         single(colours::ON_FILL_TEXT)},
        {"header count", [](VazereCleanerApp& w) { return text_colour(scan_header_count(w)); },
         single(colours::ON_FILL_TEXT)},
        {"selected bubble", [](VazereCleanerApp& w) { return fill_colour(bubble(w, 0)); },
         single(colours::PRIMARY)},
        {"selected scope button", [](VazereCleanerApp& w) { return fill_colour(home_btn(w)); },
         single(colours::PRIMARY)},
        {"START SCAN", [](VazereCleanerApp& w) { return fill_colour(run_scan_button(w)); },
         single(colours::PRIMARY)},
    };
    // Callers walk it in declaration order, so the pairs are checked before the single colours.
    return all;
}

// Checks every probe against the appearance `dark`; returns the first mismatch, or nothing.
QString mismatch(VazereCleanerApp& window, bool dark) {
    // Returns at the first mismatch, so a failing run names one probe. Once that probe passes, the
    // next failing one shows.
    for (const Probe& probe : probes()) {
        const QColor actual = probe.read(window);
        // For probes built with single() both choices are the same colour.
        const QColor expected = probe.expected.pick(dark);
        // Compares rgb() rather than the QColors themselves, so colours held in different specs or
        // with different alpha match when red, green and blue agree.
        if (actual.rgb() != expected.rgb()) {
            return QStringLiteral("%1 is %2, expected %3 (%4)")
                .arg(QLatin1String(probe.what), actual.name(), expected.name(),
                     dark ? QStringLiteral("dark") : QStringLiteral("light"));
        }
    }
    // Empty means every probe matched; the tests check isEmpty().
    return {};
}

} // namespace

// Slots run in declaration order and the Appearance instance outlives each slot's window:
// choosing_the_same_appearance_changes_nothing expects Dark, which holds because
// menu_flips_every_pair_at_once ends by choosing Dark again.
class TestAppearanceSwitch : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void dark_at_start();
    void menu_flips_every_pair_at_once();
    void choosing_the_same_appearance_changes_nothing();
    void every_style_sheet_token_is_a_colour();
};

namespace {

// A window whose every colour-bearing widget is on screen: the log shown, two bubbles.
void show_everything(VazereCleanerApp& window) {
    // One click flips the switch, so that the log box the probes read is shown on a fresh window.
    logs_switch(window)->click();
    // Two bubbles, so the probes can read both the selected one and the unselected one.
    filter_bar(window)->show_bubbles({QStringLiteral("All"), QStringLiteral("Gemini")});
    // Gives the header count text, so the probe reading its colour has text to read.
    scan_header_count(window)->setText(QStringLiteral("3 items"));
}

} // namespace

void TestAppearanceSwitch::dark_at_start() {
    ShownWindow window;
    show_everything(*window);
    // The menu starts on Dark, and every probe must then match its dark colour.
    QCOMPARE(app_menu(*window)->currentText(), QStringLiteral("Dark"));
    const QString problem = mismatch(*window, true);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestAppearanceSwitch::menu_flips_every_pair_at_once() {
    ShownWindow window;
    show_everything(*window);
    // Counts changed signals only from here on, so the window's start is not counted.
    QSignalSpy changes(&Appearance::instance(), &Appearance::changed);

    app_menu(*window)->setFocus();
    // Down moves one entry from Dark to Light, which confirms that the menu lists Dark just above
    // Light.
    QTest::keyClick(app_menu(*window), Qt::Key_Down); // the user chooses "Light"
    QCOMPARE(app_menu(*window)->currentText(), QStringLiteral("Light"));
    QCOMPARE(Appearance::instance().mode(), AppearanceMode::Light);
    // Exactly one signal for the whole switch, not one per widget.
    QCOMPARE(changes.size(), 1);
    // The signal's first argument is whether the new appearance is dark: false for Light.
    QCOMPARE(changes.at(0).at(0).toBool(), false);
    QString problem = mismatch(*window, false);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    // The spy keeps the first record, so this choice's record is at index 1.
    QTest::keyClick(app_menu(*window), Qt::Key_Up); // and "Dark" again
    QCOMPARE(Appearance::instance().mode(), AppearanceMode::Dark);
    QCOMPARE(changes.size(), 2);
    QCOMPARE(changes.at(1).at(0).toBool(), true);
    problem = mismatch(*window, true);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestAppearanceSwitch::choosing_the_same_appearance_changes_nothing() {
    ShownWindow window;
    QSignalSpy changes(&Appearance::instance(), &Appearance::changed);
    // Emitting textActivated reaches the menu's handler without a key press. The appearance is
    // already Dark, so no changed signal may follow.
    Q_EMIT app_menu(*window)->textActivated(QStringLiteral("Dark"));
    QCOMPARE(changes.size(), 0);
    QVERIFY(Appearance::instance().dark());
}

void TestAppearanceSwitch::every_style_sheet_token_is_a_colour() {
    // Matches a token left unreplaced, such as {PRIMARY}: upper-case letters and underscores in
    // braces.
    static const QRegularExpression leftover(QStringLiteral("\\{[A-Z_]+\\}"));
    // Each appearance builds its own sheet, so both are checked.
    for (const bool dark : {false, true}) {
        const QString sheet = window_style_sheet(dark);
        // On failure, the message shows the first leftover token found.
        QVERIFY2(!sheet.contains(leftover), qPrintable(leftover.match(sheet).captured()));
    }
    // If the two sheets were equal, the switch would change nothing the sheet styles.
    QVERIFY(window_style_sheet(true) != window_style_sheet(false));
}

// A full application, since every test here shows a window.
QTEST_MAIN(TestAppearanceSwitch)
#include "test_appearance_switch.moc"
