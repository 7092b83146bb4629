// The results list as a screen reader meets it: its lines in screen order with their words,
// states and actions, and the notices it sends as lines change.

#include "a11y_support.h"
#include "fixture_tree.h"
#include "folder_opener.h"
#include "results_model.h"
#include "results_support.h"
#include "results_view.h"

#include <QClipboard>
#include <QDBusConnection>
#include <QGuiApplication>
#include <QHeaderView>
#include <QTest>
#include <QUrl>
#include <vector>

using namespace vazere;
using namespace vazere::test;

namespace {

// A "Claude" row whose directory holds a folder and two files, and an empty "Gemini" row.
struct Screen : ListOnScreen {
    Screen() : ListOnScreen(12845056, 0) {}

    QAccessibleInterface* list() { return accessible(&view); }
    QAccessibleInterface* line(int child) { return list()->child(child); }
    QString claude() const { return q(tmp / ".claude"); }
    QString gemini() const { return q(tmp / ".gemini"); }
    QStringList names() {
        QStringList found;
        for (int i = 1; i < list()->childCount(); ++i) {
            found << line(i)->text(QAccessible::Name);
        }
        return found;
    }
};

// The words of an entry line: its kind, its name and, when it has one, its size.
QString entry_name(const QString& kind, const QString& name, const QModelIndex& index) {
    const QString size = index.data(ResultsModel::EntrySizeTextRole).toString();
    return kind + u' ' + name + (size.isEmpty() ? QString() : QStringLiteral(", ") + size);
}

} // namespace

class TestAccessibleResults : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rows_in_screen_order();
    void a_line_keeps_its_interface();
    void toggle_checks_a_row_and_an_entry();
    void expand_and_collapse_through_actions();
    void focus_through_an_action_and_the_keys();
    void open_folder_and_copy_path_actions();
    void check_changes_are_told();
    void lines_follow_filters_removals_and_resets();
    void lines_off_screen_and_under_a_point();
};

void TestAccessibleResults::rows_in_screen_order() {
    Screen screen;
    QAccessibleInterface* list = screen.list();
    QVERIFY(list != nullptr);
    QCOMPARE(list->role(), QAccessible::Tree);
    // The hidden header first, as the tree view counts it, then one line per row.
    QCOMPARE(list->childCount(), 3);
    QCOMPARE(list->child(0)->object(), static_cast<QObject*>(screen.view.header()));
    QCOMPARE(list->indexOfChild(list->child(0)), 0);
    QCOMPARE(screen.names(), (QStringList{QStringLiteral("Claude, 12.25 MB, ") + screen.claude(),
                                          QStringLiteral("Gemini, 0B, ") + screen.gemini()}));

    QAccessibleInterface* row = screen.line(1);
    QCOMPARE(row->role(), QAccessible::TreeItem);
    QCOMPARE(row->parent(), list);
    QCOMPARE(list->indexOfChild(row), 1);
    QCOMPARE(row->text(QAccessible::Description),
             QStringLiteral("Check box for %1. Expand %1. ").arg(screen.claude()) +
                 Screen::CLAUDE_FACTS.arg(QStringLiteral("12.25 MB")));
    const QAccessible::State state = row->state();
    QVERIFY(state.checkable);
    QVERIFY(!state.checked);
    QVERIFY(state.expandable);
    QVERIFY(!state.expanded);
    QVERIFY(state.focusable);
    QVERIFY(!state.focused);
    QVERIFY(!state.offscreen);
    QCOMPARE(action_names(row),
             (QStringList{QStringLiteral("toggle"), QStringLiteral("Expand"), QStringLiteral("Open Folder"),
                          QStringLiteral("Copy Path"), QAccessibleActionInterface::setFocusAction()}));
    QAccessibleActionInterface* actions = row->actionInterface();
    QCOMPARE(actions->localizedActionDescription(QStringLiteral("Expand")),
             QStringLiteral("Expand ") + screen.claude());
    QCOMPARE(actions->keyBindingsForAction(QStringLiteral("toggle")), QStringList{QStringLiteral("Space")});
    // The line covers the row on screen.
    const QRect on_screen = screen.view.visualRect(screen.model.index(0, 0));
    QCOMPARE(row->rect(), QRect(screen.view.viewport()->mapToGlobal(on_screen.topLeft()), on_screen.size()));
    QCOMPARE(list->child(3), nullptr);
    QCOMPARE(list->child(-1), nullptr);
}

void TestAccessibleResults::a_line_keeps_its_interface() {
    Screen screen;
    QAccessibleInterface* first = screen.line(2);
    QCOMPARE(screen.line(2), first);
    const QAccessible::Id id = QAccessible::uniqueId(first);
    // Expanding the row above moves the line down, still the same interface.
    QVERIFY(screen.model.toggle_expand(screen.model.index(0, 0)));
    QCOMPARE(screen.line(5), first);
    QCOMPARE(QAccessible::uniqueId(screen.line(5)), id);
    QCOMPARE(screen.list()->indexOfChild(first), 5);
}

void TestAccessibleResults::toggle_checks_a_row_and_an_entry() {
    Screen screen;
    const QModelIndex claude = screen.model.index(0, 0);
    QVERIFY(do_action(screen.line(1), QStringLiteral("toggle")));
    QVERIFY(claude.data(ResultsModel::CheckedRole).toBool());
    QVERIFY(screen.line(1)->state().checked);
    QVERIFY(!screen.line(2)->state().checked);

    QVERIFY(do_action(screen.line(1), QStringLiteral("Expand")));
    QAccessibleInterface* settings = screen.line(3);
    QVERIFY(settings->state().checked); // entries start with the row's check
    QVERIFY(do_action(settings, QStringLiteral("toggle")));
    QVERIFY(!screen.model.index(1, 0, claude).data(ResultsModel::CheckedRole).toBool());
    QVERIFY(!settings->state().checked);
    // The row keeps its own check, and its box says that only some of it goes now.
    QVERIFY(claude.data(ResultsModel::CheckedRole).toBool());
    QVERIFY(!screen.line(1)->state().checked);
    QVERIFY(screen.line(1)->state().checkStateMixed);
}

void TestAccessibleResults::expand_and_collapse_through_actions() {
    Screen screen;
    const QModelIndex claude = screen.model.index(0, 0);
    QVERIFY(do_action(screen.line(1), QStringLiteral("Expand")));
    QVERIFY(claude.data(ResultsModel::ExpandedRole).toBool());
    QVERIFY(screen.view.isExpanded(claude));
    QAccessibleInterface* row = screen.line(1);
    QVERIFY(row->state().expanded);
    QCOMPARE(row->text(QAccessible::Description),
             QStringLiteral("Check box for %1. Collapse %1. ").arg(screen.claude()) +
                 Screen::CLAUDE_FACTS.arg(QStringLiteral("12.25 MB")));
    QVERIFY(action_names(row).contains(QStringLiteral("Collapse")));
    QVERIFY(!action_names(row).contains(QStringLiteral("Expand")));

    // The entries follow their row, folders first, each saying what its check box checks.
    QCOMPARE(screen.names(), (QStringList{QStringLiteral("Claude, 12.25 MB, ") + screen.claude(),
                                          entry_name(QStringLiteral("Folder"), QStringLiteral("projects"),
                                                     screen.model.index(0, 0, claude)),
                                          entry_name(QStringLiteral("File"), QStringLiteral("settings.json"),
                                                     screen.model.index(1, 0, claude)),
                                          entry_name(QStringLiteral("File"), QStringLiteral("todo.txt"),
                                                     screen.model.index(2, 0, claude)),
                                          QStringLiteral("Gemini, 0B, ") + screen.gemini()}));
    QVERIFY(screen.names().at(2).contains(QStringLiteral("300")));
    QAccessibleInterface* projects = screen.line(2);
    QCOMPARE(projects->text(QAccessible::Description),
             QStringLiteral("Check box for ") + screen.claude() + QStringLiteral("/projects"));
    QVERIFY(projects->state().checkable);
    QVERIFY(!projects->state().expandable);
    QCOMPARE(action_names(projects),
             (QStringList{QStringLiteral("toggle"), QStringLiteral("Open Folder"),
                          QStringLiteral("Copy Path"), QAccessibleActionInterface::setFocusAction()}));

    QVERIFY(do_action(row, QStringLiteral("Collapse")));
    QVERIFY(!claude.data(ResultsModel::ExpandedRole).toBool());
    QVERIFY(!screen.view.isExpanded(claude));
    QCOMPARE(screen.list()->childCount(), 3);
    // An entry's line is not a child while its row is collapsed, and comes back when expanded.
    QCOMPARE(screen.list()->indexOfChild(projects), -1);
    QVERIFY(do_action(row, QStringLiteral("Expand")));
    QCOMPARE(screen.list()->indexOfChild(projects), 2);
    // A row whose directory holds nothing expands to no lines.
    QVERIFY(do_action(screen.line(5), QStringLiteral("Expand")));
    QCOMPARE(screen.list()->childCount(), 6);
}

void TestAccessibleResults::focus_through_an_action_and_the_keys() {
    Screen screen;
    screen.view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&screen.view));

    QVERIFY(do_action(screen.line(2), QAccessibleActionInterface::setFocusAction()));
    QVERIFY(screen.view.hasFocus());
    QCOMPARE(screen.view.currentIndex(), screen.model.index(1, 0));
    QVERIFY(screen.line(2)->state().focused);
    QVERIFY(!screen.line(1)->state().focused);
    QCOMPARE(screen.list()->focusChild(), screen.line(2));

    QTest::keyClick(&screen.view, Qt::Key_Up);
    QVERIFY(screen.line(1)->state().focused);
    QVERIFY(!screen.line(2)->state().focused);
    // Into the expanded row's entries with the keys.
    QTest::keyClick(&screen.view, Qt::Key_Right);
    QTest::keyClick(&screen.view, Qt::Key_Down);
    QCOMPARE(screen.list()->focusChild(), screen.line(2));
    QCOMPARE(screen.line(2)->text(QAccessible::Name),
             entry_name(QStringLiteral("Folder"), QStringLiteral("projects"),
                        screen.model.index(0, 0, screen.model.index(0, 0))));
    // Without the focus on the list, no line has it.
    screen.view.clearFocus();
    QVERIFY(!screen.line(2)->state().focused);
    QCOMPARE(screen.list()->focusChild(), nullptr);
}

void TestAccessibleResults::open_folder_and_copy_path_actions() {
    Screen screen;
    QVERIFY(screen.model.toggle_expand(screen.model.index(0, 0)));
    QAccessibleInterface* row = screen.line(1);
    QAccessibleInterface* settings = screen.line(3);
    QAccessibleActionInterface* actions = row->actionInterface();
    QCOMPARE(actions->localizedActionName(QStringLiteral("Open Folder")), QStringLiteral("Open Folder"));
    QCOMPARE(actions->localizedActionDescription(QStringLiteral("Open Folder")),
             QStringLiteral("Show %1 in the file manager").arg(screen.claude()));
    QCOMPARE(actions->localizedActionDescription(QStringLiteral("Copy Path")),
             QStringLiteral("Copy %1 to the clipboard").arg(screen.claude()));

    QVERIFY(do_action(settings, QStringLiteral("Copy Path")));
    QCOMPARE(QGuiApplication::clipboard()->text(), screen.claude() + QStringLiteral("/settings.json"));
    QVERIFY(do_action(row, QStringLiteral("Copy Path")));
    QCOMPARE(QGuiApplication::clipboard()->text(), screen.claude());

    // With no bus to ask, the folder that holds the row's directory is opened instead.
    std::vector<QUrl> opened;
    screen.view.folder_opener()->set_bus(QDBusConnection(QStringLiteral("no such connection")));
    screen.view.folder_opener()->set_fallback([&](const QUrl& folder) {
        opened.push_back(folder);
        return true;
    });
    QVERIFY(do_action(row, QStringLiteral("Open Folder")));
    QTRY_COMPARE(opened.size(), std::size_t{1});
    QCOMPARE(opened[0], QUrl::fromLocalFile(q(screen.tmp.path())));

    // Neither action changes the list or the disk.
    QCOMPARE(screen.model.rowCount(), 2);
    QCOMPARE(screen.model.rowCount(screen.model.index(0, 0)), 3);
    QVERIFY(!row->state().checked);
    QVERIFY(exists(screen.tmp / ".claude/settings.json"));
}

void TestAccessibleResults::check_changes_are_told() {
    Screen screen;
    screen.view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&screen.view));
    QVERIFY(screen.model.toggle_expand(screen.model.index(0, 0)));
    screen.list()->child(1); // the list's interface is made, as a screen reader's questions make it
    NoticeRecorder notices;
    const QString claude_name = QStringLiteral("Claude, 12.25 MB, ") + screen.claude();
    const QString gemini_name = QStringLiteral("Gemini, 0B, ") + screen.gemini();

    // Space on the current line.
    screen.view.setCurrentIndex(screen.model.index(0, 0));
    QTest::keyClick(&screen.view, Qt::Key_Space);
    auto changes = notices.of(QAccessible::StateChanged, claude_name);
    QCOMPARE(changes.size(), std::size_t(1));
    QVERIFY(changes.front().changed.checked);
    QVERIFY(changes.front().state.checked);

    // One line toggled elsewhere, through the model.
    notices.clear();
    screen.model.toggle_checked(screen.model.index(1, 0));
    changes = notices.of(QAccessible::StateChanged, gemini_name);
    QCOMPARE(changes.size(), std::size_t(1));
    QVERIFY(changes.front().state.checked);

    // A bulk change is told for the current line, not line by line.
    notices.clear();
    screen.view.setCurrentIndex(screen.model.index(2, 0, screen.model.index(0, 0))); // todo.txt
    screen.model.set_all_visible(false, CategoryFilter::all());
    changes = notices.of(QAccessible::StateChanged);
    QCOMPARE(changes.size(), std::size_t(1));
    QCOMPARE(changes.front().name, entry_name(QStringLiteral("File"), QStringLiteral("todo.txt"),
                                              screen.model.index(2, 0, screen.model.index(0, 0))));
    QVERIFY(!changes.front().state.checked);

    // Expansion is told as a state and a new description, and the lines as changed.
    notices.clear();
    QTest::keyClick(&screen.view, Qt::Key_Left); // from the entry to its row
    QTest::keyClick(&screen.view, Qt::Key_Left); // collapses the row
    changes = notices.of(QAccessible::StateChanged, claude_name);
    QCOMPARE(changes.size(), std::size_t(1));
    QVERIFY(changes.front().changed.expanded);
    QVERIFY(!changes.front().state.expanded);
    QCOMPARE(notices.of(QAccessible::DescriptionChanged, claude_name).size(), std::size_t(1));
    QVERIFY(!notices.of(QAccessible::ObjectReorder).empty());
}

void TestAccessibleResults::lines_follow_filters_removals_and_resets() {
    Screen screen;
    QAccessibleInterface* gemini = screen.line(2);
    const QAccessible::Id gemini_id = QAccessible::uniqueId(gemini);

    screen.model.apply_filter(CategoryFilter::only("Claude"));
    QVERIFY(!gemini->isValid()); // hidden: its line is gone
    QCOMPARE(gemini->text(QAccessible::Name), QString());
    QVERIFY(gemini->state().invalid);
    QCOMPARE(screen.list()->indexOfChild(gemini), -1);
    QCOMPARE(screen.list()->childCount(), 2);
    // The lines worked out again, the gone line's interface is deleted.
    QCOMPARE(QAccessible::accessibleInterface(gemini_id), nullptr);

    screen.model.apply_filter(CategoryFilter::all());
    QCOMPARE(screen.names(), (QStringList{QStringLiteral("Claude, 12.25 MB, ") + screen.claude(),
                                          QStringLiteral("Gemini, 0B, ") + screen.gemini()}));
    QVERIFY(screen.line(2)->isValid());

    // Removal of the first record moves the second up.
    QAccessibleInterface* shown_again = screen.line(2);
    screen.model.remove_rows(ids_at(screen.model, {0}));
    QCOMPARE(screen.list()->childCount(), 2);
    QCOMPARE(screen.line(1), shown_again);
    QCOMPARE(shown_again->text(QAccessible::Name), QStringLiteral("Gemini, 0B, ") + screen.gemini());

    // A new scan's rows replace every line.
    screen.model.set_rows({row_of("Other Tools", "/x/.aider", 1024)});
    QVERIFY(!shown_again->isValid());
    QCOMPARE(screen.names(), QStringList{QStringLiteral("Other Tools, 1.0 KB, /x/.aider")});
    screen.model.set_rows({});
    QCOMPARE(screen.list()->childCount(), 1);
}

void TestAccessibleResults::lines_off_screen_and_under_a_point() {
    Screen screen;
    std::vector<ResidueRow> rows;
    for (int i = 0; i < 40; ++i) {
        rows.push_back(row_of("Claude", "/many/" + std::to_string(i) + "/.claude"));
    }
    screen.model.set_rows(std::move(rows));
    QVERIFY(QTest::qWaitForWindowExposed(&screen.view));
    QCOMPARE(screen.list()->childCount(), 41);
    QVERIFY(!screen.line(1)->state().offscreen);
    QVERIFY(screen.line(40)->state().offscreen);

    QAccessibleInterface* third = screen.line(3);
    const QPoint centre = third->rect().center();
    QCOMPARE(screen.list()->childAt(centre.x(), centre.y()), third);
    screen.view.scrollToBottom();
    QVERIFY(!screen.line(40)->state().offscreen);
    QVERIFY(screen.line(1)->state().offscreen);
}

QTEST_MAIN(TestAccessibleResults)
#include "test_accessible_results.moc"
