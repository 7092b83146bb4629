// What a screen reader meets in the window: every control's role, name, description and state,
// the bubbles and scope buttons as choices, and the texts that change while the user works.

#include "a11y_support.h"
#include "scan_support.h"
#include "toggle_switch.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

using namespace vazere;
using namespace vazere::test;
using namespace Qt::StringLiterals;

class TestAccessibleControls : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void controls_data();
    void controls();
    void every_control_tab_reaches_is_named();
    void bubbles_are_filters();
    void placeholder_bubbles_are_text();
    void the_menu_is_labelled();
    void scope_buttons_are_choices();
    void the_switch_is_a_check_box();
    void stop_keeps_its_name_while_the_spinner_turns();
    void status_line_and_log_are_read_as_they_change();
    void tip_dots_say_which_tip_shows();
};

void TestAccessibleControls::controls_data() {
    QTest::addColumn<QString>("object_name");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::addColumn<bool>("checkable");
    QTest::addColumn<bool>("checked");

    const auto add = [](const char* object_name, QAccessible::Role role, const QString& name,
                        const QString& description, bool checkable = false, bool checked = false) {
        QTest::addRow("%s", object_name)
            << QString::fromLatin1(object_name) << int(role) << name << description << checkable << checked;
    };
    add("home_btn", QAccessible::RadioButton, u"Scan scope: Home"_s, u"Scans your home folder"_s, true, true);
    add("system_btn", QAccessible::RadioButton, u"Scan scope: Full System"_s,
        u"Scans the whole file system from /"_s, true);
    add("custom_folder_btn", QAccessible::RadioButton, u"Scan scope: Custom Folder"_s,
        u"Chooses a folder to scan (Ctrl+O)"_s, true);
    // A control without a description of its own is described by its tooltip.
    add("ai_radio", QAccessible::RadioButton, u"Scan mode: AI Tools"_s,
        u"Look for the folders of AI assistants"_s, true, true);
    add("npm_radio", QAccessible::RadioButton, u"Scan mode: NPM Modules"_s,
        u"Look for node_modules folders"_s, true);
    add("run_scan_button", QAccessible::Button, u"Start scan"_s,
        u"Scans the chosen scope in the chosen mode (F5)"_s);
    add("stop_scan_button", QAccessible::Button, u"Stop scan"_s, u"Stops the running scan (Esc)"_s);
    add("clean_selected_button", QAccessible::Button, u"Clean Selected"_s,
        u"Removes the checked folders and entries from disk at once"_s);
    add("clean_all_button", QAccessible::Button, u"Clean All (Visible)"_s,
        u"Removes every folder the selected filter shows, checked or not, from disk at once"_s);
    add("app_menu", QAccessible::ComboBox, u"Dark"_s, {}); // the choice it shows; its label says the rest
    add("logs_switch", QAccessible::CheckBox, u"Show Activity Logs"_s,
        u"Shows the activity log below the results"_s, true);
    add("info_previous", QAccessible::Button, u"Previous tip"_s, u"Show the previous tip"_s);
    add("info_next", QAccessible::Button, u"Next tip"_s, u"Show the next tip"_s);
    add("check_none_button", QAccessible::Button, u"Uncheck all shown rows"_s, u"Ctrl+Shift+A"_s);
    add("check_all_button", QAccessible::Button, u"Check all shown rows"_s, u"Ctrl+A"_s);
    // Described by what it says while empty (the announcement tests read both descriptions).
    add("results_view", QAccessible::Tree, u"Results"_s, QString());
    add("log_textbox", QAccessible::EditableText, u"Activity log"_s,
        u"Every scan and removal, newest line last"_s);
    add("status_label", QAccessible::StaticText, u"Ready to scan"_s, u"Status"_s);
}

void TestAccessibleControls::controls() {
    QFETCH(QString, object_name);
    QFETCH(int, role);
    QFETCH(QString, name);
    QFETCH(QString, description);
    QFETCH(bool, checkable);
    QFETCH(bool, checked);
    ShownWindow window;
    auto* widget = window->findChild<QWidget*>(object_name);
    QVERIFY(widget != nullptr);
    QAccessibleInterface* iface = accessible(widget);
    QVERIFY(iface != nullptr);
    QCOMPARE(int(iface->role()), role);
    QCOMPARE(iface->text(QAccessible::Name), name);
    if (!description.isNull()) {
        QCOMPARE(iface->text(QAccessible::Description), description);
    }
    QCOMPARE(bool(iface->state().checkable), checkable);
    QCOMPARE(bool(iface->state().checked), checked);
}

void TestAccessibleControls::every_control_tab_reaches_is_named() {
    ShownWindow window;
    filter_bar(*window)->show_bubbles({u"All"_s, u"Claude"_s});
    QTRY_VERIFY(bubble(*window, u"Claude"_s)->isVisible()); // a layout shows new widgets a moment later
    show_logs(*window, true);
    int controls = 0;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisible() || !(widget->focusPolicy() & Qt::TabFocus) || !widget->isEnabled()) {
            continue;
        }
        ++controls;
        QAccessibleInterface* iface = accessible(widget);
        QVERIFY2(iface != nullptr, qPrintable(widget->objectName()));
        QVERIFY2(!iface->text(QAccessible::Name).isEmpty(), qPrintable(widget->objectName()));
        QVERIFY2(iface->role() != QAccessible::Client, qPrintable(widget->objectName()));
    }
    // The chosen scope (the arrows reach the others), the two modes, START SCAN, the menu, the
    // switch, two arrows, two bubbles, the two bulk buttons, the list and the log.
    QCOMPARE(controls, 14);
}

void TestAccessibleControls::bubbles_are_filters() {
    ShownWindow window;
    filter_bar(*window)->show_bubbles({u"All"_s, u"Gemini"_s, u"Claude"_s});
    QAccessibleInterface* all = accessible(bubble(*window, u"All"_s));
    QAccessibleInterface* claude = accessible(bubble(*window, u"Claude"_s));
    // Read as the choices they are: Orca 43 speaks no push button's check.
    QCOMPARE(all->role(), QAccessible::RadioButton);
    QCOMPARE(all->text(QAccessible::Name), u"Filter: All"_s);
    QCOMPARE(all->text(QAccessible::Description), u"Shows the rows of every category"_s);
    QCOMPARE(claude->text(QAccessible::Name), u"Filter: Claude"_s);
    QCOMPARE(claude->text(QAccessible::Description), u"Shows only the Claude rows"_s);
    QVERIFY(all->state().checkable);
    QVERIFY(all->state().checked);
    QVERIFY(claude->state().checkable);
    QVERIFY(!claude->state().checked);
    QVERIFY(action_names(claude).contains(QAccessibleActionInterface::pressAction()));

    // Pressed through the screen reader: the filter applies, and the group moves the check (Qt
    // tells the change of a button's check itself).
    QVERIFY(do_action(claude, QAccessibleActionInterface::pressAction()));
    QCOMPARE(active_filter(*window), u"Claude"_s);
    QVERIFY(claude->state().checked);
    QVERIFY(!all->state().checked);
    // Pressing the chosen bubble again changes nothing.
    QVERIFY(do_action(claude, QAccessibleActionInterface::pressAction()));
    QVERIFY(claude->state().checked);
    QVERIFY(!all->state().checked);
}

void TestAccessibleControls::placeholder_bubbles_are_text() {
    for (const QString& label : {SCANNING_LABEL, NO_RESULTS_LABEL, EVERYTHING_CLEAN_LABEL}) {
        ShownWindow window;
        NoticeRecorder notices;
        filter_bar(*window)->show_bubbles({label});
        QVERIFY(notices.of(QAccessible::StateChanged, label).empty()); // chosen, but it has no check
        QLabel* placeholder = filter_bar(*window)->placeholder();
        QVERIFY(bubble(*window, label) == nullptr);
        QAccessibleInterface* iface = accessible(placeholder);
        QCOMPARE(iface->role(), QAccessible::StaticText);
        QCOMPARE(iface->text(QAccessible::Name), label);
        QVERIFY(!iface->state().checkable);
        QVERIFY(!action_names(iface).contains(QAccessibleActionInterface::pressAction()));
        QCOMPARE(placeholder->focusPolicy(), Qt::NoFocus); // Tab passes it by
    }
}

void TestAccessibleControls::the_menu_is_labelled() {
    ShownWindow window;
    QAccessibleInterface* menu = accessible(app_menu(*window));
    const auto labels = menu->relations(QAccessible::Label);
    QCOMPARE(labels.size(), 1);
    // Orca 43 reads no value of a Qt drop-down: the label carries it.
    QCOMPARE(labels.front().first->text(QAccessible::Name), u"Appearance: Dark"_s);
    QCOMPARE(menu->text(QAccessible::Value), u"Dark"_s);
    QCOMPARE(menu->childCount(), 1); // the list of the three choices
}

void TestAccessibleControls::scope_buttons_are_choices() {
    ShownWindow window;
    QAccessibleInterface* home = accessible(home_btn(*window));
    QAccessibleInterface* system = accessible(system_btn(*window));
    QVERIFY(do_action(system, QAccessibleActionInterface::pressAction()));
    QCOMPARE(scope_name(*window), u"System"_s);
    QCOMPARE(window->scan_target(), std::string("/"));
    QVERIFY(system->state().checked);
    QVERIFY(!home->state().checked);
    // The folder dialog, cancelled: the choice stays. The press returns before the dialog opens,
    // so a screen reader is never kept waiting for a person.
    int opened = 0;
    bool opened_within_the_press = false;
    bool pressing = false;
    window->set_folder_chooser([&] {
        ++opened;
        opened_within_the_press = pressing;
        return QString();
    });
    pressing = true;
    QVERIFY(do_action(accessible(custom_folder_btn(*window)), QAccessibleActionInterface::pressAction()));
    pressing = false;
    QTRY_COMPARE(opened, 1);
    QVERIFY(!opened_within_the_press);
    QVERIFY(system->state().checked);
    QVERIFY(!accessible(custom_folder_btn(*window))->state().checked);
}

void TestAccessibleControls::the_switch_is_a_check_box() {
    ShownWindow window;
    QAccessibleInterface* toggle = accessible(logs_switch(*window));
    QVERIFY(!toggle->state().checked);
    QVERIFY(action_names(toggle).contains(QAccessibleActionInterface::toggleAction()));
    QVERIFY(do_action(toggle, QAccessibleActionInterface::toggleAction()));
    QTRY_VERIFY(logs_switch(*window)->isChecked());
    QVERIFY(log_textbox(*window)->isVisible());
    QVERIFY(toggle->state().checked);
}

void TestAccessibleControls::stop_keeps_its_name_while_the_spinner_turns() {
    TempDir home;
    make_dirs(home / ".claude");
    ShownWindow window;
    std::vector<std::function<void()>> ticks;
    window->set_run_later(
        [&ticks](int, std::function<void()> action) { ticks.push_back(std::move(action)); });
    const auto gate = hold_walk_at(*window, home.path());
    window->start_scan(home.path());
    QAccessibleInterface* stop = accessible(stop_scan_button(*window));
    for (int turn = 0; turn < 3; ++turn) {
        QVERIFY(stop_scan_button(*window)->text().endsWith(u" SCANNING..."_s));
        QCOMPARE(stop->text(QAccessible::Name), u"Stop scan"_s);
        QVERIFY(!ticks.empty());
        auto tick = std::move(ticks.back());
        ticks.clear();
        tick();
    }
    QVERIFY(do_action(stop, QAccessibleActionInterface::pressAction()));
    QTRY_VERIFY(scan_control(*window)->stop_requested());
    gate->open();
    QTRY_VERIFY(!scan_running(*window));
}

void TestAccessibleControls::status_line_and_log_are_read_as_they_change() {
    TempDir home;
    make_file(home / ".claude/settings.json", 100);
    ShownWindow window;
    QAccessibleInterface* status = accessible(status_label(*window));
    QAccessibleInterface* log = accessible(log_textbox(*window));
    window->start_scan(home.path());
    QCOMPARE(status->text(QAccessible::Name), u"Scanning..."_s);
    QTRY_VERIFY(!scan_running(*window));
    // The status line's name is its text, so that Qt tells each new text as the name changing:
    // no fixed name may stand in for it.
    QVERIFY(status_label(*window)->accessibleName().isEmpty());
    QCOMPARE(status->text(QAccessible::Name), u"Found 1 item \u2014 100.0 B"_s);
    // The log is read-only text whose lines a screen reader reads, newest last.
    QVERIFY(log->state().readOnly);
    QVERIFY(log->state().focusable);
    QAccessibleTextInterface* text = log->textInterface();
    QVERIFY(text != nullptr);
    QVERIFY(text->text(0, text->characterCount()).endsWith(u"Scan complete. 1 item found (100.0 B)."_s));
}

void TestAccessibleControls::tip_dots_say_which_tip_shows() {
    ShownWindow window;
    window->set_run_later([](int, std::function<void()>) {});
    const auto names = [&] {
        QStringList found;
        for (QLabel* dot : tip_dots(*window)) {
            found << accessible(dot)->text(QAccessible::Name);
        }
        return found;
    };
    QCOMPARE(names(), (QStringList{u"Tip 1 of 3, shown"_s, u"Tip 2 of 3"_s, u"Tip 3 of 3"_s}));
    info_bubble(*window)->turn(-1);
    QCOMPARE(names(), (QStringList{u"Tip 1 of 3"_s, u"Tip 2 of 3"_s, u"Tip 3 of 3, shown"_s}));
}

QTEST_MAIN(TestAccessibleControls)
#include "test_accessible_controls.moc"
