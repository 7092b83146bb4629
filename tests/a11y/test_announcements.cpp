// What a screen reader is told without the focus moving: the end of a scan or a cleaning, a check
// or an expansion changed by hand, the selection after a bulk check; and what it reads of the list.

#include "a11y_support.h"
#include "announcer.h"
#include "appearance.h"
#include "results_model.h"
#include "results_view.h"
#include "scan_support.h"
#include "toggle_switch.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>

using namespace vazere;
using namespace vazere::test;
using namespace Qt::StringLiterals;

namespace {

// The lines the announcer was given while `act` ran, in order.
QStringList announced_during(VazereCleanerApp& window, const std::function<void()>& act) {
    // The recorder is made before `act` runs, so it holds only the notices raised during it; only
    // ObjectShow notices whose object is the window's announcer are kept, which leaves out notices
    // other widgets raise.
    NoticeRecorder notices;
    act();
    // The announcer is looked up by type among the window's children; if there is none, the
    // pointer is null and no notice matches, so the list comes back empty.
    auto* announcer = window.findChild<Announcer*>();
    QStringList lines;
    for (const Notice& notice : notices.of(QAccessible::ObjectShow)) {
        if (notice.object == announcer) {
            lines << notice.name;
        }
    }
    return lines;
}

} // namespace

// Each test drives a whole shown window and checks the exact lines the announcer was given, not
// just that something was said.
class TestAnnouncements : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void the_end_of_a_scan_is_told_data();
    void the_end_of_a_scan_is_told();
    void a_check_by_hand_is_told_with_the_selection();
    void bulk_checks_tell_the_selection();
    void expansions_are_told();
    void the_end_of_a_cleaning_is_told();
    void the_list_tells_its_current_line_when_it_gets_the_focus();
    void an_appearance_chosen_with_the_arrows_is_told();
    void the_empty_list_is_described_by_what_it_says();
};

// An empty folder scans the tree's own directory, "work/.cursor" scans a folder that holds no
// residues, and "missing" scans a path that does not exist; `told` is only a prefix, since the
// status text goes on with counts or the path.
void TestAnnouncements::the_end_of_a_scan_is_told_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("told");
    QTest::addRow("finds") << QString() << u"Found 3 items"_s;
    QTest::addRow("nothing") << u"work/.cursor"_s << u"No residues found."_s;
    QTest::addRow("no folder") << u"missing"_s << u"Cannot scan "_s;
}

// Told as the status line says it, and the focus stays where the user left it.
void TestAnnouncements::the_end_of_a_scan_is_told() {
    QFETCH(QString, folder);
    QFETCH(QString, told);
    CleanTree tree;
    ShownWindow window;
    // The focus is put on the logs switch first, so the last check can show that the announcement
    // left it there.
    logs_switch(*window)->setFocus();
    const std::string path = folder.isEmpty() ? tree.dir.path() : tree.at(folder.toStdString());
    const QStringList lines = announced_during(*window, [&] { scan_to_end(*window, path); });
    // Exactly one line is expected, and it is word for word what the status label shows.
    QCOMPARE(lines, QStringList{status_label(*window)->text()});
    QVERIFY2(lines.front().startsWith(told), qPrintable(lines.front()));
    QCOMPARE(QApplication::focusWidget(), logs_switch(*window));
}

// Orca 43 speaks no check change of a line that can expand: the row's check is told, then what is
// selected. An entry's check Orca speaks itself; the selection follows.
void TestAnnouncements::a_check_by_hand_is_told_with_the_selection() {
    CleanTree tree;
    ShownWindow window;
    scan_to_end(*window, tree.dir.path());
    ResultsView* view = results_view(*window);
    view->setFocus();
    const QModelIndex row = results_model(*window)->index(0, 0);
    view->setCurrentIndex(row);
    QStringList lines = announced_during(*window, [&] { QTest::keyClick(view, Qt::Key_Space); });
    // A row's own check is spoken as "checked. " followed by the selection line, for example
    // "checked. 1 selected · frees …" on the first press.
    QCOMPARE(lines, QStringList{u"checked. "_s + selection_line(*window)});
    QVERIFY(selection_line(*window).startsWith(u"1 selected · frees "_s));
    lines = announced_during(*window, [&] { QTest::keyClick(view, Qt::Key_Space); });
    // The second press unchecks the row, and with nothing else checked the selection part reads
    // "Nothing selected".
    QCOMPARE(lines, QStringList{u"not checked. Nothing selected"_s});

    QVERIFY(expand_listed(*window, row));
    view->setCurrentIndex(results_model(*window)->index(0, 0, row));
    // For an entry only the selection line is told, with no "checked." before it.
    lines = announced_during(*window, [&] { QTest::keyClick(view, Qt::Key_Space); });
    QCOMPARE(lines, QStringList{selection_line(*window)});
    QVERIFY(selection_line(*window).startsWith(u"1 selected · frees "_s));
    // The row is now partly checked, and says so when checked by hand again.
    view->setCurrentIndex(row);
    lines = announced_during(*window, [&] { QTest::keyClick(view, Qt::Key_Space); });
    // The text after "checked. " is not fixed here, so only the count of lines and this prefix are
    // checked; the lines are joined with '|' for the failure message.
    QVERIFY2(lines.size() == 1 && lines.front().startsWith(u"checked. "_s), qPrintable(lines.join(u'|')));
}

void TestAnnouncements::bulk_checks_tell_the_selection() {
    CleanTree tree;
    ShownWindow window;
    scan_to_end(*window, tree.dir.path());
    // Check all gives one selection line for all three rows, not one line per row.
    QStringList lines = announced_during(*window, [&] { check_all_button(*window)->click(); });
    QCOMPARE(lines, QStringList{selection_line(*window)});
    QVERIFY(selection_line(*window).startsWith(u"3 selected · frees "_s));
    lines = announced_during(*window, [&] { check_none_button(*window)->click(); });
    QCOMPARE(lines, QStringList{u"Nothing selected"_s});
}

void TestAnnouncements::expansions_are_told() {
    CleanTree tree;
    ShownWindow window;
    scan_to_end(*window, tree.dir.path());
    ResultsView* view = results_view(*window);
    view->setFocus();
    view->setCurrentIndex(results_model(*window)->index(0, 0));
    // Right on a collapsed row expands it and Left collapses it again, each told as a single word.
    QStringList lines = announced_during(*window, [&] { QTest::keyClick(view, Qt::Key_Right); });
    QCOMPARE(lines, QStringList{u"expanded"_s});
    lines = announced_during(*window, [&] { QTest::keyClick(view, Qt::Key_Left); });
    QCOMPARE(lines, QStringList{u"collapsed"_s});
}

void TestAnnouncements::the_end_of_a_cleaning_is_told() {
    CleanTree tree;
    ShownWindow window;
    scan_to_end(*window, tree.dir.path());
    // The first row is checked through the model, so the cleaning removes one item and its status
    // begins "Cleaned 1 item — ".
    results_model(*window)->set_checked(results_model(*window)->index(0, 0), true);
    const QStringList lines =
        announced_during(*window, [&] { clean_with(*window, clean_selected_button(*window)); });
    QCOMPARE(lines, QStringList{status_label(*window)->text()});
    QVERIFY2(lines.front().startsWith(u"Cleaned 1 item — "_s), qPrintable(lines.front()));
}

void TestAnnouncements::the_list_tells_its_current_line_when_it_gets_the_focus() {
    CleanTree tree;
    ShownWindow window;
    scan_to_end(*window, tree.dir.path());
    ResultsView* view = results_view(*window);
    // The current line is set while the list has no focus; moving the focus to the logs switch
    // first makes the Tab focus that follows a real change for the list.
    view->setCurrentIndex(results_model(*window)->index(1, 0));
    logs_switch(*window)->setFocus();
    NoticeRecorder notices;
    view->setFocus(Qt::TabFocusReason);
    QAccessibleInterface* line = accessible(view)->focusChild();
    QVERIFY(line != nullptr);
    // QTRY keeps waiting, because the Focus notice for the current line may be raised only after
    // pending events are handled.
    QTRY_VERIFY(!notices.of(QAccessible::Focus, line->text(QAccessible::Name)).empty());
    QVERIFY(line->text(QAccessible::Name).contains(tree.shown("work/.anthropic")));
}

// Orca 43 speaks no value change of a closed Qt drop-down.
void TestAnnouncements::an_appearance_chosen_with_the_arrows_is_told() {
    ShownWindow window;
    QComboBox* menu = app_menu(*window);
    menu->setFocus();
    // Down on the closed drop-down picks Light and Up picks Dark; each gives one announced line
    // and changes the shared appearance mode.
    QCOMPARE(announced_during(*window, [&] { QTest::keyClick(menu, Qt::Key_Down); }),
             QStringList{u"Light"_s});
    QCOMPARE(Appearance::instance().mode(), AppearanceMode::Light);
    QCOMPARE(announced_during(*window, [&] { QTest::keyClick(menu, Qt::Key_Up); }), QStringList{u"Dark"_s});
    QCOMPARE(Appearance::instance().mode(), AppearanceMode::Dark);
}

void TestAnnouncements::the_empty_list_is_described_by_what_it_says() {
    CleanTree tree;
    ShownWindow window;
    ResultsView* view = results_view(*window);
    // The empty text is checked to be non-empty, so the comparison below cannot pass just because
    // both strings are empty.
    QVERIFY(!view->empty_text().isEmpty());
    QCOMPARE(accessible(view)->text(QAccessible::Description), view->empty_text());
    scan_to_end(*window, tree.dir.path());
    QCOMPARE(accessible(view)->text(QAccessible::Description),
             u"Up and Down move, Space checks, Right expands, Left collapses, Menu opens the line's menu"_s);
}

QTEST_MAIN(TestAnnouncements)
#include "test_announcements.moc"
