// The window without a mouse: the tab order, Space and Enter on the focused control, the list's
// keys, the shortcuts, where the focus goes around a scan, and no key that cleans but on the clean
// buttons themselves.

#include "a11y_support.h"
#include "results_model.h"
#include "results_view.h"
#include "scan_support.h"
#include "toggle_switch.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QRadioButton>
#include <algorithm>
#include <string>

using namespace vazere;
using namespace vazere::test;
using namespace Qt::StringLiterals;

namespace {

// .claude, .gemini and project/.cursor, each with a file, and a file that matches nothing.
struct Tree {
    // Each test that builds a Tree gets its own temporary directory, so its files and the scans of
    // them stay apart from every other test.
    TempDir dir;
    Tree() {
        // The second argument is the file's size; the 100-size file alone makes the "Found 1 item
        // — 100.0 B" status that f5_and_esc expects for its own one-file tree.
        make_file(dir / ".claude/settings.json", 100);
        make_file(dir / ".gemini/state", 200);
        make_file(dir / "project/.cursor/state", 300);
        // notes.txt sits outside every residue folder, so a clean must leave it;
        // a_held_enter_cleans_once checks that it still exists afterwards.
        make_file(dir / "notes.txt", 10);
    }
    // Returns the three folders, not the files in them, because the clean tests check that the
    // whole folder is gone; notes.txt is left out on purpose, since it must survive.
    std::vector<std::string> residues() const {
        return {dir / ".claude", dir / ".gemini", dir / "project/.cursor"};
    }
};

// A shown, active window that has scanned `tree` and shows its rows, all checked.
struct ScannedWindow {
    ShownWindow window;
    // Stays false if any wait in the constructor times out; each test checks it with QVERIFY right
    // after construction, so a slow window or scan shows as one clear failure there instead of
    // later, confusing checks.
    bool ready = false;

    explicit ScannedWindow(const Tree& tree) {
        // Pointing the window at the tree makes the scope Custom;
        // arrows_move_among_scopes_and_bubbles relies on that when it expects custom_folder_btn to
        // be checked at its start.
        window->choose_folder(tree.dir.path());
        window->set_folder_chooser([] { return QString(); }); // a dialog would wait for a person
        window->activateWindow();
        // The keys the tests send need the active window to take them, so the constructor gives up
        // here rather than scanning in a window that may never get the keys.
        if (!QTest::qWaitForWindowActive(window.get())) {
            return;
        }
        // qWaitFor polls its condition while it runs the event loop, for five seconds by default,
        // so a scan that never ends leaves ready false instead of hanging the test.
        window->start_scan(tree.dir.path());
        if (!QTest::qWaitFor([this] { return !scan_running(*window); })) {
            return;
        }
        // A layout shows the new bubbles a moment after they were put in.
        const auto bubbles_shown = [this] {
            // True when every label the filter bar lists has a visible bubble; with no labels,
            // all_of is true at once.
            const std::vector<QString> labels = filter_bar(*window)->labels();
            return std::all_of(labels.begin(), labels.end(),
                               [this](const QString& label) { return bubble(*window, label)->isVisible(); });
        };
        if (!QTest::qWaitFor(bubbles_shown)) {
            return;
        }
        // Checks the rows the active filter shows, so the window starts each test with every row
        // checked, as the struct's comment promises.
        results_model(*window)->set_all_visible(true, filter_bar(*window)->active_filter());
        // Expects one row for each of the three residue folders in Tree; notes.txt adds none, so
        // any other count means the scan saw something else.
        ready = results_model(*window)->shown_count() == 3;
    }
};

// Unlike none_checked, this is false on an empty model, so a check that expects every row checked
// cannot pass just because the scan found nothing.
bool all_checked(VazereCleanerApp& window) {
    for (const auto& row : results_model(window)->residue_rows()) {
        if (!row->checked) {
            return false;
        }
    }
    return !results_model(window)->residue_rows().empty();
}

// True on an empty model, since no row can be checked; the tests that call it have already
// required three rows through ScannedWindow.
bool none_checked(VazereCleanerApp& window) {
    for (const auto& row : results_model(window)->residue_rows()) {
        if (row->checked) {
            return false;
        }
    }
    return true;
}

QWidget* focused() {
    return QApplication::focusWidget();
}

// The controls Tab visits from `start`, until it comes back to it.
std::vector<QWidget*> tab_cycle(QWidget* start, Qt::Key key = Qt::Key_Tab) {
    // The start control is focused but never added to the result, so the lists the tests expect
    // leave it out.
    std::vector<QWidget*> visited;
    start->setFocus(Qt::OtherFocusReason);
    // The bound of 40 stops a cycle that never comes back to the start; the list then holds 40
    // entries and the comparison with the expected list fails instead of looping.
    for (int step = 0; step < 40; ++step) {
        // Each press goes to whatever holds the focus after the last one; Backtab is sent with
        // Shift held, as a keyboard produces it.
        QTest::keyClick(focused(), key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        if (focused() == start) {
            break;
        }
        visited.push_back(focused());
    }
    return visited;
}

} // namespace

class TestKeyboard : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tab_order();
    void tab_order_while_rows_show();
    void arrows_move_between_the_modes();
    void arrows_move_among_scopes_and_bubbles();
    void space_and_enter_on_controls_data();
    void space_and_enter_on_controls();
    void enter_opens_the_appearance_menu();
    void a_held_enter_cleans_once();
    void the_list_from_the_keyboard();
    void select_all_keys_with_the_list_focused();
    void ctrl_o_opens_the_folder_dialog();
    void f5_and_esc();
    void focus_around_a_scan();
    void the_log_is_read_and_copied();
    void no_key_cleans_but_on_a_clean_button_data();
    void no_key_cleans_but_on_a_clean_button();
};

void TestKeyboard::tab_order() {
    ShownWindow window;
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    // The logs are shown so that the log box is in the chain; it closes the expected list, after
    // the results list.
    show_logs(*window, true);
    // The sidebar top to bottom (the disabled clean buttons and the hidden STOP left out, the
    // unchosen scopes and mode reached by the arrows), then the main area top to bottom.
    const std::vector<QWidget*> expected{
        ai_radio(*window),         run_scan_button(*window),   app_menu(*window),
        logs_switch(*window),      info_previous(*window),     info_next(*window),
        bubble(*window, u"All"_s), check_none_button(*window), check_all_button(*window),
        results_view(*window),     log_textbox(*window)};
    // home_btn is the start, so it is not in the expected list; the cycle must come back to it
    // after log_textbox.
    QCOMPARE(tab_cycle(home_btn(*window)), expected);
    // Shift+Tab goes the same way back.
    std::vector<QWidget*> backwards(expected.rbegin(), expected.rend());
    // The same controls in reverse order, again without home_btn, which ends the Backtab cycle.
    QCOMPARE(tab_cycle(home_btn(*window), Qt::Key_Backtab), backwards);
}

// With rows shown, the two clean buttons are enabled and join the order after START SCAN; the logs
// are not shown here, so the cycle ends at the results list.
void TestKeyboard::tab_order_while_rows_show() {
    Tree tree;
    ScannedWindow scanned(tree);
    QVERIFY(scanned.ready);
    VazereCleanerApp& window = *scanned.window;
    // Bubbles made by the scan, after the window was built, take their place before "☐ None";
    // Tab stops at the chosen one, the arrows move among them.
    const std::vector<QWidget*> expected{
        ai_radio(window),          run_scan_button(window),  clean_selected_button(window),
        clean_all_button(window),  app_menu(window),         logs_switch(window),
        info_previous(window),     info_next(window),        bubble(window, u"All"_s),
        check_none_button(window), check_all_button(window), results_view(window)};
    QCOMPARE(tab_cycle(home_btn(window)), expected);
}

void TestKeyboard::arrows_move_between_the_modes() {
    ShownWindow window;
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    ai_radio(*window)->setFocus(Qt::TabFocusReason);
    // Down from AI both moves the focus and checks NPM, so the scan mode and the header title
    // change at once.
    QTest::keyClick(ai_radio(*window), Qt::Key_Down);
    QCOMPARE(focused(), static_cast<QWidget*>(npm_radio(*window)));
    QVERIFY(npm_radio(*window)->isChecked());
    QCOMPARE(window->scan_mode(), ScanMode::npm);
    QCOMPARE(scan_header_title(*window)->text(), u"NPM Modules Cleanup"_s);
    // Tab now stops at the checked mode only.
    custom_folder_btn(*window)->setFocus(Qt::TabFocusReason);
    // Tab from the last scope lands on NPM, the checked mode, and not on AI, which shows that only
    // one mode is a Tab stop.
    QTest::keyClick(custom_folder_btn(*window), Qt::Key_Tab);
    QCOMPARE(focused(), static_cast<QWidget*>(npm_radio(*window)));
    // Up goes back to AI and chooses it, as Down chose NPM.
    QTest::keyClick(npm_radio(*window), Qt::Key_Up);
    QCOMPARE(window->scan_mode(), ScanMode::ai);
}

// The arrows move among the scopes without choosing one (Custom Folder would open its dialog);
// Space chooses. Among the bubbles they choose as they move, as among radio buttons.
void TestKeyboard::arrows_move_among_scopes_and_bubbles() {
    Tree tree;
    ScannedWindow scanned(tree);
    QVERIFY(scanned.ready);
    VazereCleanerApp& window = *scanned.window;
    int dialogs = 0;
    // Counts each time the window asks for a folder, so the test can prove that moving across
    // Custom Folder never opened a dialog.
    window.set_folder_chooser([&dialogs] {
        ++dialogs;
        return QString();
    });
    custom_folder_btn(window)->setFocus(Qt::TabFocusReason);
    // Up from Custom Folder moves only the focus; the checks below show the scope is still Custom
    // and the rows found by the scan are kept.
    QTest::keyClick(custom_folder_btn(window), Qt::Key_Up);
    QCOMPARE(focused(), static_cast<QWidget*>(system_btn(window)));
    QVERIFY(custom_folder_btn(window)->isChecked());
    QVERIFY(!system_btn(window)->isChecked());
    QTest::keyClick(system_btn(window), Qt::Key_Down);
    QCOMPARE(focused(), static_cast<QWidget*>(custom_folder_btn(window)));
    // Down from Custom Folder wraps round to Home, which follows from Up and Down before it:
    // System, then Custom Folder, then Home.
    QTest::keyClick(custom_folder_btn(window), Qt::Key_Down);
    QCOMPARE(focused(), static_cast<QWidget*>(home_btn(window)));
    QCOMPARE(scope_name(window), u"Custom"_s);
    QVERIFY(!results_model(window)->residue_rows().empty());
    QTest::keyClick(home_btn(window), Qt::Key_Space);
    QCOMPARE(scope_name(window), u"Home"_s);
    QVERIFY(home_btn(window)->isChecked());
    QVERIFY(!custom_folder_btn(window)->isChecked());
    // Lets any call that was queued run before the count is read, so a dialog opened later than
    // the key would still be counted.
    QCoreApplication::processEvents();
    QCOMPARE(dialogs, 0);

    // Scans the tree again so that the bubbles for its categories are there for the part with the
    // arrows.
    window.start_scan(tree.dir.path());
    QTRY_VERIFY(!scan_running(window));
    bubble(window, u"All"_s)->setFocus(Qt::TabFocusReason);
    // Right from All moves to the Gemini bubble and checks it, which changes the active filter at
    // once, unlike the scopes.
    QTest::keyClick(bubble(window, u"All"_s), Qt::Key_Right);
    QCOMPARE(focused(), static_cast<QWidget*>(bubble(window, u"Gemini"_s)));
    QVERIFY(bubble(window, u"Gemini"_s)->isChecked());
    QVERIFY(!bubble(window, u"All"_s)->isChecked());
    QCOMPARE(active_filter(window), u"Gemini"_s);
}

void TestKeyboard::space_and_enter_on_controls_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("key");
    // Enter comes from the keypad, so its rows send it with KeypadModifier; Space and Return are
    // sent with no modifier.
    const std::pair<const char*, Qt::Key> keys[] = {
        {"Space", Qt::Key_Space}, {"Return", Qt::Key_Return}, {"Enter", Qt::Key_Enter}};
    for (const char* control : {"system_btn", "info_next", "logs_switch", "check_all_button",
                                "check_none_button", "Claude bubble"}) {
        for (const auto& [key_name, key] : keys) {
            // Builds names such as "logs_switch, Return": six controls by three keys makes
            // eighteen rows.
            const std::string row = std::string(control) + ", " + key_name;
            QTest::newRow(row.c_str()) << QString::fromLatin1(control) << int(key);
        }
    }
}

void TestKeyboard::space_and_enter_on_controls() {
    QFETCH(QString, control);
    QFETCH(int, key);
    Tree tree;
    ScannedWindow scanned(tree);
    QVERIFY(scanned.ready);
    VazereCleanerApp& window = *scanned.window;
    // Replaced by a function that drops every callback, so nothing the window schedules for later
    // runs while this test checks its state.
    window.set_run_later([](int, std::function<void()>) {});
    // Unchecks the shown rows first, so that pressing "☑ All" has something to change.
    results_model(window)->set_all_visible(false, filter_bar(window)->active_filter());

    QWidget* target =
        control == u"Claude bubble"_s ? bubble(window, u"Claude"_s) : window.findChild<QWidget*>(control);
    QVERIFY(target != nullptr);
    target->setFocus(Qt::TabFocusReason);
    QCOMPARE(focused(), target);
    QTest::keyClick(target, static_cast<Qt::Key>(key),
                    key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);

    // Each control is checked for its own effect, e.g. info_next moves the info bubble from its
    // first item to item 1.
    if (control == u"system_btn"_s) {
        QCOMPARE(scope_name(window), u"System"_s);
    } else if (control == u"info_next"_s) {
        QCOMPARE(info_bubble(window)->current(), 1);
    } else if (control == u"logs_switch"_s) {
        QVERIFY(logs_switch(window)->isChecked());
        QVERIFY(log_textbox(window)->isVisible());
    } else if (control == u"check_all_button"_s) {
        QVERIFY(all_checked(window));
    } else if (control == u"check_none_button"_s) {
        // The first press came with every row already unchecked, so the rows are checked again and
        // the key pressed a second time; only then does none_checked prove the button's effect.
        results_model(window)->set_all_visible(true, filter_bar(window)->active_filter());
        QTest::keyClick(target, static_cast<Qt::Key>(key),
                        key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QVERIFY(none_checked(window));
    } else {
        QCOMPARE(active_filter(window), u"Claude"_s);
        // Only the .claude folder falls under Claude, so its filter shows one row.
        QCOMPARE(results_model(window)->shown_count(), 1);
    }
    QCOMPARE(focused(), target); // the control keeps the focus
}

void TestKeyboard::enter_opens_the_appearance_menu() {
    ShownWindow window;
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    app_menu(*window)->setFocus(Qt::TabFocusReason);
    // Return opens the combo box's list; QTRY waits, because the popup may show a moment after the
    // key.
    QTest::keyClick(app_menu(*window), Qt::Key_Return);
    QTRY_VERIFY(app_menu(*window)->view()->isVisible());
    // Down then Return choose the entry after the current one; the checks below need it to be
    // Light, in both the combo box and the appearance mode.
    QTest::keyClick(app_menu(*window)->view(), Qt::Key_Down);
    QTest::keyClick(app_menu(*window)->view(), Qt::Key_Return);
    QTRY_VERIFY(!app_menu(*window)->view()->isVisible());
    QCOMPARE(app_menu(*window)->currentText(), u"Light"_s);
    QCOMPARE(Appearance::instance().mode(), AppearanceMode::Light);
    // Once the list closes, the focus is back on the combo box, so a keyboard user can go on from
    // there.
    QCOMPARE(focused(), static_cast<QWidget*>(app_menu(*window)));
}

void TestKeyboard::a_held_enter_cleans_once() {
    Tree tree;
    ScannedWindow scanned(tree);
    QVERIFY(scanned.ready);
    VazereCleanerApp& window = *scanned.window;
    clean_all_button(window)->setFocus(Qt::TabFocusReason);
    // The repeats of a held key come first here; none of them cleans.
    for (int repeat = 0; repeat < 3; ++repeat) {
        // The last argument marks the event as an auto-repeat, as a held key sends; sendEvent
        // delivers it to the button directly, with no matching release.
        QKeyEvent held(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, u"\r"_s, true);
        QApplication::sendEvent(clean_all_button(window), &held);
    }
    // No repeat may start a cleaning, so every folder is still on disk before the real press
    // below.
    QVERIFY(!cleaning_control(window)->is_running());
    for (const std::string& residue : tree.residues()) {
        QVERIFY(exists(residue));
    }
    // A full press and release cleans: the three folders go, the status starts with the all-clean
    // label, and notes.txt stays.
    QTest::keyClick(clean_all_button(window), Qt::Key_Return);
    QTRY_VERIFY(!cleaning_control(window)->is_running());
    for (const std::string& residue : tree.residues()) {
        QVERIFY(!exists(residue));
    }
    QVERIFY(status_label(window)->text().startsWith(EVERYTHING_CLEAN_LABEL));
    QVERIFY(exists(tree.dir / "notes.txt"));
}

void TestKeyboard::the_list_from_the_keyboard() {
    Tree tree;
    ScannedWindow scanned(tree);
    QVERIFY(scanned.ready);
    VazereCleanerApp& window = *scanned.window;
    results_model(window)->set_all_visible(false, filter_bar(window)->active_filter());
    // Tab into the list: its first row becomes the current line.
    check_all_button(window)->setFocus(Qt::TabFocusReason);
    // Tab from "☑ All" enters the list, and the list makes its first row the current line.
    QTest::keyClick(check_all_button(window), Qt::Key_Tab);
    QCOMPARE(focused(), static_cast<QWidget*>(results_view(window)));
    const QModelIndex first = results_model(window)->index(0, 0);
    QCOMPARE(results_view(window)->currentIndex(), first);
    // Space checks the current row.
    QTest::keyClick(results_view(window), Qt::Key_Space);
    QVERIFY(first.data(ResultsModel::CheckedRole).toBool());
    QTest::keyClick(results_view(window), Qt::Key_Right);
    QVERIFY(results_view(window)->isExpanded(first));
    // A second Right on an expanded row moves to its first entry; that entry was checked with its
    // row, so the Space below unchecks it.
    QTest::keyClick(results_view(window), Qt::Key_Right);
    const QModelIndex entry = results_model(window)->index(0, 0, first);
    QCOMPARE(results_view(window)->currentIndex(), entry);
    QTest::keyClick(results_view(window), Qt::Key_Space);
    QVERIFY(!entry.data(ResultsModel::CheckedRole).toBool());
    // The first Left goes back to the row, the second collapses it.
    QTest::keyClick(results_view(window), Qt::Key_Left);
    QTest::keyClick(results_view(window), Qt::Key_Left);
    QVERIFY(!results_view(window)->isExpanded(first));
    QTest::keyClick(results_view(window), Qt::Key_Down);
    QCOMPARE(results_view(window)->currentIndex(), results_model(window)->index(1, 0));
}

void TestKeyboard::select_all_keys_with_the_list_focused() {
    Tree tree;
    ScannedWindow scanned(tree);
    QVERIFY(scanned.ready);
    VazereCleanerApp& window = *scanned.window;
    // Unchecks every shown row, so Ctrl+A has something to change.
    results_model(window)->set_all_visible(false, filter_bar(window)->active_filter());
    results_view(window)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(results_view(window), Qt::Key_A, Qt::ControlModifier);
    QVERIFY(all_checked(window));
    // Ctrl+Shift+A unchecks every row again.
    QTest::keyClick(results_view(window), Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(none_checked(window));

    // Only the rows the filter shows, as the buttons do.
    bubble(window, u"Claude"_s)->click();
    // With the Claude filter on, Ctrl+A checks only the Claude row; the other rows are still
    // unchecked from Ctrl+Shift+A above.
    QTest::keyClick(results_view(window), Qt::Key_A, Qt::ControlModifier);
    for (const auto& row : results_model(window)->residue_rows()) {
        QCOMPARE(row->checked, row->category == "Claude");
    }
    // From a button too.
    bubble(window, u"All"_s)->click();
    info_next(window)->setFocus(Qt::TabFocusReason);
    // Ctrl+A with a button focused still checks the rows, so the shortcut works across the window.
    QTest::keyClick(info_next(window), Qt::Key_A, Qt::ControlModifier);
    QVERIFY(all_checked(window));
}

void TestKeyboard::ctrl_o_opens_the_folder_dialog() {
    TempDir chosen;
    ShownWindow window;
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    int asked = 0;
    window->set_folder_chooser([&] {
        ++asked;
        // The chooser answers at once with a real folder, so no dialog waits for a person.
        return QString::fromStdString(chosen.path());
    });
    results_view(*window)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(results_view(*window), Qt::Key_O, Qt::ControlModifier);
    // QTRY, since the folder may be asked for a moment after the key.
    QTRY_COMPARE(asked, 1);
    QCOMPARE(window->scan_target(), chosen.path());
    QCOMPARE(scope_name(*window), u"Custom"_s);
    // The checked state is read through the accessibility interface, as a screen reader would see
    // it.
    QVERIFY(accessible(custom_folder_btn(*window))->state().checked);
}

void TestKeyboard::f5_and_esc() {
    TempDir home;
    make_file(home / ".claude/settings.json", 100);
    ShownWindow window;
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    window->choose_folder(home.path());

    // Esc with no scan running does nothing.
    QTest::keyClick(home_btn(*window), Qt::Key_Escape);
    QVERIFY(!scan_control(*window)->stop_requested());
    // F5 scans the chosen folder; its one 100-size file makes the status below.
    QTest::keyClick(home_btn(*window), Qt::Key_F5);
    QVERIFY(scan_running(*window));
    QTRY_COMPARE(status_label(*window)->text(), u"Found 1 item \u2014 100.0 B"_s);
    QTRY_VERIFY(!scan_running(*window));

    // Esc stops a scan held at its start; F5 while it runs starts no second one.
    const auto gate = hold_walk_at(*window, home.path());
    QTest::keyClick(results_view(*window), Qt::Key_F5);
    QVERIFY(scan_running(*window));
    // Counts the "Scan: " lines in the log, one for each scan started; the second F5 must not add
    // one.
    const qsizetype scans_logged = log_textbox(*window)->toPlainText().count(u"Scan: "_s);
    QTest::keyClick(results_view(*window), Qt::Key_F5);
    QCOMPARE(log_textbox(*window)->toPlainText().count(u"Scan: "_s), scans_logged);
    QTest::keyClick(results_view(*window), Qt::Key_Escape);
    QVERIFY(scan_control(*window)->stop_requested());
    // Once a stop is asked, STOP is disabled, so it cannot be pressed twice.
    QVERIFY(!stop_scan_button(*window)->isEnabled());
    gate->open();
    QTRY_VERIFY(!scan_running(*window));
    // The walk was held before it found anything, so the stopped scan reports nothing found.
    QCOMPARE(status_label(*window)->text(), u"Stopped: nothing found"_s);
}

void TestKeyboard::focus_around_a_scan() {
    TempDir home;
    make_file(home / ".claude/settings.json", 100);
    ShownWindow window;
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    window->choose_folder(home.path());
    const QSize size = window->size();
    auto gate = hold_walk_at(*window, home.path());

    // Space on START SCAN: STOP takes its place and the focus.
    run_scan_button(*window)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(run_scan_button(*window), Qt::Key_Space);
    QVERIFY(scan_running(*window));
    QCOMPARE(focused(), static_cast<QWidget*>(stop_scan_button(*window)));
    // Unchanged size shows that STOP takes START SCAN's place instead of being added next to it.
    QCOMPARE(window->size(), size); // the two buttons never show together
    // The scan ends while STOP has the focus: START SCAN takes it back.
    gate->open();
    QTRY_VERIFY(!scan_running(*window));
    QCOMPARE(focused(), static_cast<QWidget*>(run_scan_button(*window)));
    QCOMPARE(window->size(), size);

    // Enter on STOP: the disabled STOP passes the focus on, and START SCAN gets it back at the end.
    gate = hold_walk_at(*window, home.path());
    QTest::keyClick(run_scan_button(*window), Qt::Key_Return);
    QCOMPARE(focused(), static_cast<QWidget*>(stop_scan_button(*window)));
    QTest::keyClick(stop_scan_button(*window), Qt::Key_Return);
    QVERIFY(scan_control(*window)->stop_requested());
    // The disabled STOP cannot keep the focus, but the focus must still land on some widget, not
    // nowhere.
    QVERIFY(focused() != nullptr);
    QVERIFY(focused() != stop_scan_button(*window));
    gate->open();
    QTRY_VERIFY(!scan_running(*window));
    QCOMPARE(focused(), static_cast<QWidget*>(run_scan_button(*window)));

    // Moved elsewhere meanwhile, the focus stays there.
    gate = hold_walk_at(*window, home.path());
    QTest::keyClick(run_scan_button(*window), Qt::Key_Return);
    QTest::keyClick(stop_scan_button(*window), Qt::Key_Return);
    // The focus is moved away while the scan still runs; the end of the scan must not pull it back
    // to START SCAN.
    info_next(*window)->setFocus(Qt::TabFocusReason);
    gate->open();
    QTRY_VERIFY(!scan_running(*window));
    QCOMPARE(focused(), static_cast<QWidget*>(info_next(*window)));

    // A scan started by F5 from elsewhere leaves the focus alone.
    scan_control(*window)->set_hooks({});
    QTest::keyClick(info_next(*window), Qt::Key_F5);
    // Checked both at once and after the scan ends: neither the start nor the end of a scan moves
    // a focus that was never on START SCAN.
    QCOMPARE(focused(), static_cast<QWidget*>(info_next(*window)));
    QTRY_VERIFY(!scan_running(*window));
    QCOMPARE(focused(), static_cast<QWidget*>(info_next(*window)));
}

void TestKeyboard::the_log_is_read_and_copied() {
    ShownWindow window;
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    logs_switch(*window)->setFocus(Qt::TabFocusReason);
    // Space on the switch shows the log, so that it is in the tab order.
    QTest::keyClick(logs_switch(*window), Qt::Key_Space);
    // A known line at the end of the log gives the selection and the clipboard checks below a
    // fixed text to compare.
    log_textbox(*window)->append(u"Scan: /home/u | mode: ai"_s);
    const QString before = log_textbox(*window)->toPlainText();

    check_all_button(*window)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(check_all_button(*window), Qt::Key_Tab); // the empty list
    QTest::keyClick(results_view(*window), Qt::Key_Tab);
    QCOMPARE(focused(), static_cast<QWidget*>(log_textbox(*window)));
    // Typing changes nothing; the keys move and select.
    QTest::keyClicks(log_textbox(*window), u"xyz"_s);
    QTest::keyClick(log_textbox(*window), Qt::Key_Backspace);
    QTest::keyClick(log_textbox(*window), Qt::Key_Delete);
    QCOMPARE(log_textbox(*window)->toPlainText(), before);
    // Ctrl+End goes to the end of the log, then Shift+Home selects back to the start of that line:
    // exactly the line that was appended.
    QTest::keyClick(log_textbox(*window), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(log_textbox(*window), Qt::Key_Home, Qt::ShiftModifier);
    QCOMPARE(log_textbox(*window)->textCursor().selectedText(), u"Scan: /home/u | mode: ai"_s);
    QTest::keyClick(log_textbox(*window), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), u"Scan: /home/u | mode: ai"_s);
    // Tab leaves the log.
    QTest::keyClick(log_textbox(*window), Qt::Key_Tab);
    QVERIFY(focused() != log_textbox(*window));
}

void TestKeyboard::no_key_cleans_but_on_a_clean_button_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // Keys and modifiers are stored as ints; the test casts them back to Qt::Key and
    // Qt::KeyboardModifiers before it sends them.
    QTest::addRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::addRow("Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    QTest::addRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier);
    QTest::addRow("Delete") << int(Qt::Key_Delete) << int(Qt::NoModifier);
    QTest::addRow("Shift+Delete") << int(Qt::Key_Delete) << int(Qt::ShiftModifier);
    QTest::addRow("Backspace") << int(Qt::Key_Backspace) << int(Qt::NoModifier);
    QTest::addRow("Ctrl+D") << int(Qt::Key_D) << int(Qt::ControlModifier);
    QTest::addRow("Ctrl+X") << int(Qt::Key_X) << int(Qt::ControlModifier);
    // Ctrl+A checks rows; it is listed so that a shortcut that changes the rows is also shown not
    // to clean them.
    QTest::addRow("Ctrl+A") << int(Qt::Key_A) << int(Qt::ControlModifier);
    QTest::addRow("Ctrl+Return") << int(Qt::Key_Return) << int(Qt::ControlModifier);
}

void TestKeyboard::no_key_cleans_but_on_a_clean_button() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    Tree tree;
    ScannedWindow scanned(tree);
    QVERIFY(scanned.ready);
    VazereCleanerApp& window = *scanned.window;
    // Drops every callback the window schedules for later, as in space_and_enter_on_controls.
    window.set_run_later([](int, std::function<void()>) {});
    show_logs(window, true);

    // The key on every control but the clean buttons, each time with every row checked.
    std::vector<QPointer<QWidget>> controls;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus) &&
            widget != clean_selected_button(window) && widget != clean_all_button(window)) {
            controls.emplace_back(widget);
        }
    }
    // A floor on the count, so the test cannot pass by finding almost no controls to press the key
    // on.
    QVERIFY(controls.size() >= 15);
    for (const QPointer<QWidget>& control : controls) {
        if (control.isNull() || !control->isVisible() || !control->isEnabled()) {
            continue; // a bubble gone with a scan the key started
        }
        // Each key starts from an idle window: any scan an earlier key started must end first.
        QTRY_VERIFY(!scan_running(window));
        // "Full System" may have been chosen by the key: a scan stays in the tree.
        window.choose_folder(tree.dir.path());
        // Every row is checked before each key, so any key that reached a clean would have
        // something to delete.
        results_model(window)->set_all_visible(true, filter_bar(window)->active_filter());
        control->setFocus(Qt::TabFocusReason);
        QTest::keyClick(control, static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
        // Return or Space on the appearance menu may open its list; closing it lets the next key
        // reach its control.
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close(); // the appearance menu's list
        }
    }
    // Waits for any scan and any cleaning the keys started, so files a stray clean removed are
    // gone before the folders are checked.
    QTRY_VERIFY(!scan_running(window));
    QTRY_VERIFY(!cleaning_control(window)->is_running()); // a cleaning started by mistake shows on disk
    for (const std::string& residue : tree.residues()) {
        QVERIFY2(exists(residue), residue.c_str());
    }
    // The log would mention "deleted" if anything had been cleaned.
    QVERIFY(!log_textbox(window)->toPlainText().contains(u"deleted"_s));

    // The same key on "Clean Selected" cleans: its own activation, by Space, Return or Enter.
    const bool activates = key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
    // The mask drops KeypadModifier alone: the Enter row passes, while Ctrl+Return keeps
    // ControlModifier and is skipped, as are Delete and the other keys.
    if (activates && (Qt::KeyboardModifiers(modifiers) & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // The key may have chosen the NPM mode, whose scan finds nothing here: scan again for AI.
        ai_radio(window)->click();
        window.start_scan(tree.dir.path());
        QTRY_VERIFY(!scan_running(window));
        results_model(window)->set_all_visible(true, filter_bar(window)->active_filter());
        QVERIFY(clean_selected_button(window)->isEnabled());
        for (const auto& row : results_model(window)->residue_rows()) {
            // Only paths under the tree may be checked before a real clean runs, so the clean
            // below cannot reach anything else.
            QVERIFY(row->path.starts_with(tree.dir.path() + "/")); // nothing outside the tree
        }
        clean_selected_button(window)->setFocus(Qt::TabFocusReason);
        // The same key, with the same modifiers, on "Clean Selected" must clean all three folders.
        QTest::keyClick(clean_selected_button(window), static_cast<Qt::Key>(key),
                        Qt::KeyboardModifiers(modifiers));
        QTRY_VERIFY(!cleaning_control(window)->is_running());
        for (const std::string& residue : tree.residues()) {
            QVERIFY2(!exists(residue), residue.c_str());
        }
    }
}

// QTEST_MAIN supplies main: it builds the application object and runs every private slot, each
// test function after its _data rows.
QTEST_MAIN(TestKeyboard)
#include "test_keyboard.moc"
