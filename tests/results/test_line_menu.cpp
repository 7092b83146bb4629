// The menu of a row or entry: how it opens (right click, Menu, Shift+F10), what it holds, and its
// two commands, which copy a path or show a find in the file manager and remove nothing.

#include "fixture_tree.h"
#include "folder_opener.h"
#include "private_bus.h"
#include "results_model.h"
#include "results_support.h"
#include "results_view.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <vector>

using namespace vazere;
using namespace vazere::test;

namespace {

constexpr auto QT_TEST_REPORTING = QAbstractItemModelTester::FailureReportingMode::QtTest;

// The list of ListOnScreen with its Claude row expanded: Claude, projects, settings.json,
// todo.txt, Gemini.
struct Screen : ListOnScreen {
    // Declared in the derived struct, the tester is built after the ListOnScreen base and its
    // model, and it is destroyed before them.
    QAbstractItemModelTester tester{&model, QT_TEST_REPORTING};

    // Expanding the first row lists its three entries under it, which settings(), line() and the
    // data rows depend on.
    Screen() : ListOnScreen(4096, 0) { model.toggle_expand(claude()); }

    QModelIndex claude() const { return model.index(0, 0); }
    QModelIndex settings() const { return model.index(1, 0, claude()); }
    QModelIndex gemini() const { return model.index(1, 0); }
    // An entry of -1 stands for the top-level row itself; otherwise entry is the child number
    // under that row.
    QModelIndex line(int row, int entry) const {
        return entry < 0 ? model.index(row, 0) : model.index(entry, 0, model.index(row, 0));
    }

    // The menu is found by object name. A found but hidden menu counts as none, so a menu that has
    // closed reads as nullptr.
    QMenu* menu() const {
        auto* found = view.findChild<QMenu*>(QStringLiteral("results_line_menu"));
        return found != nullptr && found->isVisible() ? found : nullptr;
    }
    // A right press at `point` of the list, passed in through the window as a mouse's would be.
    void right_press(const QPoint& point) {
        // The press goes through the window, as a real mouse's would. The viewport point is mapped
        // to the view's coordinates because the view is the window here.
        QTest::mousePress(view.windowHandle(), Qt::RightButton, {}, view.viewport()->mapTo(&view, point));
    }
    void right_press(const QModelIndex& index) { right_press(view.visualRect(index).center()); }
};

QStringList texts_of(const QMenu* menu) {
    QStringList texts;
    for (const QAction* action : menu->actions()) {
        texts << action->text();
    }
    return texts;
}

// Chooses the command `text` of `menu` as the keyboard would: highlight, then Return.
bool choose(QMenu* menu, const QString& text) {
    // Returns false when no action has that text, so a missing command fails the QVERIFY around
    // it.
    for (QAction* action : menu->actions()) {
        if (action->text() == text) {
            menu->setActiveAction(action);
            QTest::keyClick(menu, Qt::Key_Return);
            return true;
        }
    }
    return false;
}

QString clipboard() {
    return QGuiApplication::clipboard()->text();
}

// The clipboard's text/uri-list, one URI and its line end.
QByteArray clipboard_uri_list() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // mimeData may be null, and then an empty array is returned.
    return data != nullptr ? data->data(QStringLiteral("text/uri-list")) : QByteArray();
}

} // namespace

class TestLineMenu : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void a_right_click_opens_the_line_menu_data();
    void a_right_click_opens_the_line_menu();
    void no_menu_away_from_the_lines();
    void keys_open_the_current_line_menu_data();
    void keys_open_the_current_line_menu();
    void copy_path_data();
    void copy_path();
    void open_folder_data();
    void open_folder();
};

void TestLineMenu::init() {
    // init runs before each test row. A known clipboard text means a copy that never happened
    // cannot pass on something left from an earlier row.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
}

void TestLineMenu::a_right_click_opens_the_line_menu_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("entry"); // -1: the row itself
    QTest::addColumn<QString>("path");

    // Paths are relative to the fixture's temporary folder. Entry 1 of the first row is a file and
    // entry 0 is a folder.
    QTest::addRow("first row") << 0 << -1 << QStringLiteral(".claude");
    QTest::addRow("an entry") << 0 << 1 << QStringLiteral(".claude/settings.json");
    QTest::addRow("a folder entry") << 0 << 0 << QStringLiteral(".claude/projects");
    QTest::addRow("second row") << 1 << -1 << QStringLiteral(".gemini");
}

void TestLineMenu::a_right_click_opens_the_line_menu() {
    QFETCH(int, row);
    QFETCH(int, entry);
    QFETCH(QString, path);
    Screen screen;
    QVERIFY(QTest::qWaitForWindowExposed(&screen.view));
    const QModelIndex line = screen.line(row, entry);

    screen.right_press(line);
    QMenu* menu = screen.menu();
    QVERIFY(menu != nullptr);
    // Being the active popup means the menu has taken the keyboard, which choose relies on for
    // Return.
    QCOMPARE(QApplication::activePopupWidget(), menu);
    // The menu holds exactly these two commands, in this order.
    QCOMPARE(texts_of(menu), (QStringList{QStringLiteral("Open Folder"), QStringLiteral("Copy Path")}));
    // The right click also makes the clicked line current.
    QCOMPARE(screen.view.currentIndex(), line);
    // It opens where the pointer is.
    QCOMPARE(menu->geometry().topLeft(),
             screen.view.viewport()->mapToGlobal(screen.view.visualRect(line).center()));

    QVERIFY(choose(menu, QStringLiteral("Copy Path")));
    // Copy Path gives the absolute path, the temporary folder plus the line's relative path.
    QCOMPARE(clipboard(), q(screen.tmp.path()) + u'/' + path);
    // Choosing a command closes the menu; the wait lets the event loop do it.
    QTRY_VERIFY(screen.menu() == nullptr);
    // Nothing was checked, collapsed or removed.
    QCOMPARE(screen.model.rowCount(), 2);
    QCOMPARE(screen.model.rowCount(screen.claude()), 3);
    QVERIFY(!line.data(ResultsModel::CheckedRole).toBool());
    QVERIFY(screen.claude().data(ResultsModel::ExpandedRole).toBool());
    QVERIFY(exists(screen.tmp / path.toStdString()));
}

void TestLineMenu::no_menu_away_from_the_lines() {
    Screen screen;
    QVERIFY(QTest::qWaitForWindowExposed(&screen.view));
    const QRect last = screen.view.visualRect(screen.gemini());
    // This makes sure a point 20 pixels below the last line is still inside the viewport, so the
    // press lands on empty list space.
    QVERIFY(last.bottom() + 20 < screen.view.viewport()->height());
    screen.right_press(QPoint(last.center().x(), last.bottom() + 20));
    QCOMPARE(screen.menu(), nullptr);
    // Nor for the keyboard while no line is current.
    screen.view.setCurrentIndex(QModelIndex());
    // With no current index, the Menu key opens nothing.
    QTest::keyClick(&screen.view, Qt::Key_Menu);
    QCOMPARE(screen.menu(), nullptr);
    // Nor for an index that is no line of this list.
    QCOMPARE(screen.view.open_line_menu(QModelIndex(), QPoint()), nullptr);
}

void TestLineMenu::keys_open_the_current_line_menu_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("platform_event"); // a context menu event from the platform instead of a key
    QTest::addColumn<bool>("opens");

    // Menu and Shift+F10 open the menu; F10 alone and Ctrl+F10 do not.
    QTest::addRow("Menu") << int(Qt::Key_Menu) << int(Qt::NoModifier) << false << true;
    QTest::addRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier) << false << true;
    QTest::addRow("the platform's event for Menu") << 0 << 0 << true << true;
    QTest::addRow("F10 alone") << int(Qt::Key_F10) << int(Qt::NoModifier) << false << false;
    QTest::addRow("Ctrl+F10") << int(Qt::Key_F10) << int(Qt::ControlModifier) << false << false;
}

void TestLineMenu::keys_open_the_current_line_menu() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, platform_event);
    QFETCH(bool, opens);
    Screen screen;
    screen.view.activateWindow();
    // Key events reach the view only once its window is active and the view has focus.
    QVERIFY(QTest::qWaitForWindowActive(&screen.view));
    screen.view.setFocus();
    // The settings entry is made current, so the copy at the end must be its path.
    screen.view.setCurrentIndex(screen.settings());

    if (platform_event) {
        // A context menu event with the Keyboard reason, posted at the pointer. The menu must
        // still open beside the current line.
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(), QCursor::pos());
        QApplication::sendEvent(&screen.view, &event);
    } else {
        QTest::keyClick(&screen.view, static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
    }
    QMenu* menu = screen.menu();
    QCOMPARE(menu != nullptr, opens);
    if (!opens) {
        return;
    }
    // Beside the current line, which stays current.
    const QRect line = screen.view.visualRect(screen.settings());
    // The menu's top lies at or below the current line's top in global coordinates.
    QVERIFY(menu->geometry().top() >= screen.view.viewport()->mapToGlobal(line.topLeft()).y());
    QCOMPARE(screen.view.currentIndex(), screen.settings());
    // One menu at a time: the platform's event after the key (or the key after it) adds none.
    QCOMPARE(screen.view.open_line_menu(screen.gemini(), QPoint()), nullptr);
    QCOMPARE(screen.view.findChildren<QMenu*>().size(), 1);

    QVERIFY(choose(menu, QStringLiteral("Copy Path")));
    QCOMPARE(clipboard(), q(screen.tmp / ".claude/settings.json"));
}

void TestLineMenu::copy_path_data() {
    QTest::addColumn<QByteArray>("row_name");
    QTest::addColumn<QByteArray>("entry_name"); // empty: the row's own path
    QTest::addColumn<QString>("copied");        // after the temporary folder's path
    QTest::addColumn<QByteArray>("uri_tail");   // the URI's, after the temporary folder's

    // Row names may contain "/", and make_dirs then creates each folder along the way.
    QTest::addRow("UTF-8 row") << QByteArray("caf\xC3\xA9 .claude") << QByteArray()
                               << QStringLiteral(u"/caf\u00E9 .claude") << QByteArray("/caf%C3%A9%20.claude");
    QTest::addRow("UTF-8 entry") << QByteArray(".cursor") << QByteArray("\xE2\x9C\xA8 notes.md")
                                 << QStringLiteral(u"/.cursor/\u2728 notes.md")
                                 << QByteArray("/.cursor/%E2%9C%A8%20notes.md");
    // Valid UTF-8 is copied exactly, even where the list shows an escape.
    QTest::addRow("UTF-8 with a tab") << QByteArray("a\tb/.gemini") << QByteArray()
                                      << QStringLiteral("/a\tb/.gemini") << QByteArray("/a%09b/.gemini");
    // In the copied text the invalid byte takes the display rule's escape, while the URI keeps the
    // raw byte as %E9.
    QTest::addRow("row with a byte that is not UTF-8")
        << QByteArray("caf\xE9/.claude") << QByteArray() << QStringLiteral("/caf\\xe9/.claude")
        << QByteArray("/caf%E9/.claude");
    QTest::addRow("entry with a byte that is not UTF-8")
        << QByteArray(".claude") << QByteArray("n\xFFo.json") << QStringLiteral("/.claude/n\\xffo.json")
        << QByteArray("/.claude/n%FFo.json");
    QTest::addRow("a surrogate encoded in UTF-8 is not UTF-8")
        << QByteArray("\xED\xA0\x80/.claude") << QByteArray() << QStringLiteral("/\\xed\\xa0\\x80/.claude")
        << QByteArray("/%ED%A0%80/.claude");
    // What a URI reserves is encoded; a percent sign too, so that it never reads as an escape.
    QTest::addRow("characters a URI reserves")
        << QByteArray("50% #1?a=b&c;d") << QByteArray() << QStringLiteral("/50% #1?a=b&c;d")
        << QByteArray("/50%25%20%231%3Fa%3Db%26c%3Bd");
}

void TestLineMenu::copy_path() {
    QFETCH(QByteArray, row_name);
    QFETCH(QByteArray, entry_name);
    QFETCH(QString, copied);
    QFETCH(QByteArray, uri_tail);
    TempDir tmp;
    const std::string row_path = tmp / row_name.toStdString();
    make_dirs(row_path);
    if (!entry_name.isEmpty()) {
        make_file(row_path + '/' + entry_name.toStdString(), 1);
    }
    ModelListingAtOnce model;
    QAbstractItemModelTester tester(&model, QT_TEST_REPORTING);
    model.set_rows({row_of("Claude", row_path)});
    ResultsView view;
    view.setModel(&model);
    view.resize(900, 400);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QModelIndex line = model.index(0, 0);
    if (!entry_name.isEmpty()) {
        // Entries exist only once their row is expanded. The line then becomes the row's first
        // child.
        QVERIFY(model.toggle_expand(line));
        line = model.index(0, 0, line);
    }

    // The menu is opened directly at the line's centre, given in global coordinates.
    QMenu* menu = view.open_line_menu(line, view.viewport()->mapToGlobal(view.visualRect(line).center()));
    QVERIFY(menu != nullptr);
    QVERIFY(choose(menu, QStringLiteral("Copy Path")));
    QCOMPARE(clipboard(), q(tmp.path()) + copied);
    // The URI names the very bytes of the path.
    const QByteArray folder = QByteArray::fromStdString(tmp.path());
    // toPercentEncoding("/") encodes the temporary folder but keeps its slashes. The list holds
    // one URI ended by "\r\n".
    QCOMPARE(clipboard_uri_list(), "file://" + folder.toPercentEncoding("/") + uri_tail + "\r\n");
    const std::string path = entry_name.isEmpty() ? row_path : row_path + '/' + entry_name.toStdString();
    QCOMPARE(QByteArray::fromPercentEncoding(clipboard_uri_list().chopped(2).mid(7)).toStdString(), path);
    // Copying a path leaves the row's folder on disk.
    QVERIFY(exists(row_path));
}

void TestLineMenu::open_folder_data() {
    QTest::addColumn<bool>("file_manager");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("shown");  // the item the file manager is asked to show
    QTest::addColumn<QString>("opened"); // the folder opened without a file manager

    QTest::addRow("row, file manager") << true << 0 << -1 << QStringLiteral(".claude") << QString();
    QTest::addRow("entry, file manager") << true << 0 << 2 << QStringLiteral(".claude/todo.txt") << QString();
    QTest::addRow("row, no file manager") << false << 1 << -1 << QStringLiteral(".gemini") << QString();
    // Without a file manager, an entry opens its row's folder. A row opens the temporary folder,
    // given by an empty opened.
    QTest::addRow("entry, no file manager")
        << false << 0 << 0 << QStringLiteral(".claude/projects") << QStringLiteral(".claude");
}

void TestLineMenu::open_folder() {
    QFETCH(bool, file_manager);
    QFETCH(int, row);
    QFETCH(int, entry);
    QFETCH(QString, shown);
    QFETCH(QString, opened);
    Screen screen;
    QVERIFY(QTest::qWaitForWindowExposed(&screen.view));
    PrivateBus bus;
    StandInService file_manager_stand_in;
    QVERIFY2(bus.started(), qPrintable(bus.errors()));
    if (file_manager) {
        QVERIFY(bus.serve(QStringLiteral("org.freedesktop.FileManager1"),
                          QStringLiteral("/org/freedesktop/FileManager1"), &file_manager_stand_in));
    }
    // The view's own opener is moved to the private bus with a recording fallback before the menu
    // is used.
    FolderOpener* opener = screen.view.folder_opener();
    opener->set_bus(bus.connect(QStringLiteral("client")));
    std::vector<QUrl> fallback;
    opener->set_fallback([&](const QUrl& folder) {
        fallback.push_back(folder);
        return true;
    });
    QSignalSpy done(opener, &FolderOpener::item_shown);

    screen.right_press(screen.line(row, entry));
    QVERIFY(screen.menu() != nullptr);
    QVERIFY(choose(screen.menu(), QStringLiteral("Open Folder")));
    QTRY_COMPARE(done.size(), 1);

    const QString base = QStringLiteral("file://") + q(screen.tmp.path()) + u'/';
    if (file_manager) {
        QCOMPARE(file_manager_stand_in.calls.size(), std::size_t{1});
        QCOMPARE(file_manager_stand_in.calls[0].member(), QStringLiteral("ShowItems"));
        QCOMPARE(file_manager_stand_in.calls[0].arguments().value(0).toStringList(),
                 QStringList{base + shown});
        QVERIFY(fallback.empty());
    } else {
        QCOMPARE(fallback.size(), std::size_t{1});
        // An empty opened stands for the temporary folder itself: base without its trailing slash.
        const QString folder = opened.isEmpty() ? base.chopped(1) : base + opened;
        QCOMPARE(fallback[0].toString(QUrl::FullyEncoded), folder);
    }
    // Opening a folder removes nothing: both rows remain and the shown item is still on disk.
    QCOMPARE(screen.model.rowCount(), 2);
    QVERIFY(exists(screen.tmp / shown.toStdString()));
}

QTEST_MAIN(TestLineMenu)
#include "test_line_menu.moc"
