// The scan scope: Home, Full System and a custom folder, the highlight, the target display and the log.

#include "home_directory.h"
#include "window_support.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace vazere;
using namespace vazere::test;

namespace {

// Returns the text after the log's last line break. If the log ended in a break, this would be an
// empty string.
QString last_log_line(VazereCleanerApp& window) {
    return log_textbox(window)->toPlainText().split(u'\n').last();
}

// Which of the three scope buttons shows as selected, by its scope name.
QStringList selected_scopes(VazereCleanerApp& window) {
    // The buttons are checked in the fixed order Home, System, Custom. A comparison against a
    // one-name list therefore also fails when two buttons are checked at once.
    QStringList selected;
    const std::pair<const char*, QPushButton*> buttons[] = {
        {"Home", home_btn(window)}, {"System", system_btn(window)}, {"Custom", custom_folder_btn(window)}};
    for (const auto& [name, button] : buttons) {
        if (button->isChecked()) {
            selected << QLatin1String(name);
        }
    }
    return selected;
}

} // namespace

// Each test builds its own ShownWindow. HOME is saved once before the first test and put back
// after every test, because several tests change it and the window takes its target from it.
class TestScanScope : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { saved_home_ = qgetenv("HOME"); }
    void cleanup() { qputenv("HOME", saved_home_); }
    void home_at_start();
    void full_system();
    void custom_folder_through_the_dialog();
    void cancelled_dialog_changes_nothing();
    void another_custom_folder_replaces_the_first();
    void home_again_reads_the_home_directory_anew();
    void root_chosen_in_the_dialog_is_custom();
    void the_selected_button_is_filled();
    void outside_text_is_shown_as_text();

private:
    QByteArray saved_home_;
};

void TestScanScope::home_at_start() {
    // The trailing slash is there on purpose: the target and the display both come back without
    // it.
    qputenv("HOME", "/home/someone/");
    ShownWindow window;
    QCOMPARE(window->scan_target(), std::string("/home/someone"));
    QCOMPARE(scope_name(*window), QStringLiteral("Home"));
    QCOMPARE(path_display(*window)->text(), QStringLiteral("Target: /home/someone"));
    QCOMPARE(selected_scopes(*window), QStringList{QStringLiteral("Home")});
}

void TestScanScope::full_system() {
    ShownWindow window;
    // This snapshot is taken before the click, so the final comparison shows that choosing System
    // writes nothing to the log.
    const QString log = log_textbox(*window)->toPlainText();
    QTest::mouseClick(system_btn(*window), Qt::LeftButton);
    QCOMPARE(window->scan_target(), std::string("/"));
    QCOMPARE(scope_name(*window), QStringLiteral("System"));
    QCOMPARE(path_display(*window)->text(), QStringLiteral("Target: /"));
    QCOMPARE(selected_scopes(*window), QStringList{QStringLiteral("System")});
    // Clicking the button that is already checked must leave it checked, not clear the scope.
    QTest::mouseClick(system_btn(*window), Qt::LeftButton); // again, from itself
    QCOMPARE(selected_scopes(*window), QStringList{QStringLiteral("System")});
    QCOMPARE(log_textbox(*window)->toPlainText(), log);
}

void TestScanScope::custom_folder_through_the_dialog() {
    ShownWindow window;
    int dialogs = 0;
    // This stub takes the place of the folder dialog and counts how often it is asked.
    window->set_folder_chooser([&dialogs] {
        ++dialogs;
        return QStringLiteral("/srv/projects");
    });
    QTest::mouseClick(custom_folder_btn(*window), Qt::LeftButton);
    // A retrying compare is used because the chooser may run only after the click has returned to
    // the event loop.
    QTRY_COMPARE(dialogs, 1);
    QCOMPARE(window->scan_target(), std::string("/srv/projects"));
    QCOMPARE(scope_name(*window), QStringLiteral("Custom"));
    QCOMPARE(path_display(*window)->text(), QStringLiteral("Target: /srv/projects"));
    QCOMPARE(selected_scopes(*window), QStringList{QStringLiteral("Custom")});
    QCOMPARE(last_log_line(*window), QStringLiteral("Custom path: /srv/projects"));

    QTest::keyClick(window.get(), Qt::Key_O, Qt::ControlModifier); // the keyboard's way to the dialog
    QTRY_COMPARE(dialogs, 2);
}

void TestScanScope::cancelled_dialog_changes_nothing() {
    ShownWindow window;
    // The test starts from System rather than Home, so that a cancel which fell back to the
    // default scope would show.
    window->choose_scope(ScanScope::system);
    const QString log = log_textbox(*window)->toPlainText();
    bool asked = false;
    window->set_folder_chooser([&asked] {
        asked = true;
        // An empty string is how this chooser reports a cancelled dialog.
        return QString();
    });
    QTest::mouseClick(custom_folder_btn(*window), Qt::LeftButton);
    QTRY_VERIFY(asked);
    QCOMPARE(window->scan_target(), std::string("/"));
    QCOMPARE(scope_name(*window), QStringLiteral("System"));
    QCOMPARE(path_display(*window)->text(), QStringLiteral("Target: /"));
    QCOMPARE(selected_scopes(*window), QStringList{QStringLiteral("System")});
    QCOMPARE(log_textbox(*window)->toPlainText(), log);
}

void TestScanScope::another_custom_folder_replaces_the_first() {
    ShownWindow window;
    window->set_folder_chooser([] { return QStringLiteral("/srv/one"); });
    press_custom_folder(*window);
    window->set_folder_chooser([] { return QStringLiteral("/srv/two"); });
    press_custom_folder(*window);
    QCOMPARE(window->scan_target(), std::string("/srv/two"));
    QCOMPARE(path_display(*window)->text(), QStringLiteral("Target: /srv/two"));
    // Both choices stay in the log in order, each on its own line after the header. Only the
    // target moves to the second folder.
    QCOMPARE(log_textbox(*window)->toPlainText(),
             QStringLiteral("--- Activity Log ---\nCustom path: /srv/one\nCustom path: /srv/two"));
}

void TestScanScope::home_again_reads_the_home_directory_anew() {
    // A custom folder is chosen first so that the later Home click is a real change of scope.
    qputenv("HOME", "/home/first");
    ShownWindow window;
    window->set_folder_chooser([] { return QStringLiteral("/srv/one"); });
    press_custom_folder(*window);
    const QString log = log_textbox(*window)->toPlainText();
    // HOME is changed after the window exists. The expected "/home/second" proves the click reads
    // the variable at that moment, and strips the slash again.
    qputenv("HOME", "/home/second/");
    QTest::mouseClick(home_btn(*window), Qt::LeftButton);
    QCOMPARE(window->scan_target(), std::string("/home/second"));
    QCOMPARE(path_display(*window)->text(), QStringLiteral("Target: /home/second"));
    QCOMPARE(selected_scopes(*window), QStringList{QStringLiteral("Home")});
    QCOMPARE(log_textbox(*window)->toPlainText(), log);
}

// The dialog gives "/", which is the same target System uses, but the scope must stay Custom.
void TestScanScope::root_chosen_in_the_dialog_is_custom() {
    ShownWindow window;
    window->set_folder_chooser([] { return QStringLiteral("/"); });
    press_custom_folder(*window);
    QCOMPARE(window->scan_target(), std::string("/"));
    QCOMPARE(scope_name(*window), QStringLiteral("Custom"));
    QCOMPARE(selected_scopes(*window), QStringList{QStringLiteral("Custom")});
}

void TestScanScope::the_selected_button_is_filled() {
    ShownWindow window;
    // Read in the sidebar, where a button without a fill of its own shows the sidebar's colour.
    const auto shown_fill = [&](QPushButton* button) {
        // The sample point is 5 pixels from the button's left edge at half its height, away from
        // the label's text.
        return shown_colour(sidebar(*window),
                            button->mapTo(sidebar(*window), QPoint(5, button->height() / 2)));
    };
    // pick(true) takes the variant that the text-contrast test passes for Dark.
    const QColor panel = colours::PANEL.pick(true);
    QCOMPARE(shown_fill(home_btn(*window)), colours::PRIMARY);
    QCOMPARE(shown_fill(system_btn(*window)), panel);
    window->choose_scope(ScanScope::system);
    QCOMPARE(shown_fill(home_btn(*window)), panel);
    QCOMPARE(shown_fill(system_btn(*window)), colours::PRIMARY);
    QCOMPARE(shown_fill(custom_folder_btn(*window)), panel);
}

void TestScanScope::outside_text_is_shown_as_text() {
    // Markup in HOME must appear literally; the plain-text format checked below keeps the label
    // from rendering it.
    qputenv("HOME", "/tmp/<b>home</b>");
    ShownWindow window;
    QCOMPARE(path_display(*window)->text(), QStringLiteral("Target: /tmp/<b>home</b>"));
    QCOMPARE(path_display(*window)->textFormat(), Qt::PlainText);

    // A folder whose name holds a line break keeps its bytes, and shows the break as an escape.
    window->set_folder_chooser([] { return QStringLiteral("/tmp/two\nlines\tand tab"); });
    press_custom_folder(*window);
    // The target keeps the real newline and tab, while the display and the log below show them as
    // backslash escapes.
    QCOMPARE(window->scan_target(), std::string("/tmp/two\nlines\tand tab"));
    QCOMPARE(path_display(*window)->text(), QStringLiteral("Target: /tmp/two\\nlines\\tand tab"));
    QCOMPARE(last_log_line(*window), QStringLiteral("Custom path: /tmp/two\\nlines\\tand tab"));

    window->set_folder_chooser([] { return QStringLiteral("/tmp/caf\u00e9"); });
    press_custom_folder(*window);
    // The target holds the name as QFile::encodeName gives it for the file system, while the
    // display keeps the accented character as text.
    QCOMPARE(window->scan_target(), QFile::encodeName(QStringLiteral("/tmp/caf\u00e9")).toStdString());
    QCOMPARE(path_display(*window)->text(), QStringLiteral("Target: /tmp/caf\u00e9"));
}

// QTEST_MAIN builds the application and runs the private slots in the order they are declared.
QTEST_MAIN(TestScanScope)
#include "test_scan_scope.moc"
