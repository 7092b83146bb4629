// The scan scope: Home, Full System and a custom folder, the highlight, the target display and the log.

#include "home_directory.h"
#include "window_support.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace vazere;
using namespace vazere::test;

namespace {

QString last_log_line(VazereCleanerApp& window) {
    return window.log_textbox->toPlainText().split(u'\n').last();
}

// Which of the three scope buttons shows as selected, by its scope name.
QStringList selected_scopes(VazereCleanerApp& window) {
    QStringList selected;
    const std::pair<const char*, QPushButton*> buttons[] = {
        {"Home", window.home_btn}, {"System", window.system_btn}, {"Custom", window.custom_folder_btn}};
    for (const auto& [name, button] : buttons) {
        if (button->property("selected").toBool()) {
            selected << QLatin1String(name);
        }
    }
    return selected;
}

} // namespace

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
    qputenv("HOME", "/home/someone/");
    ShownWindow window;
    QCOMPARE(window->current_scan_path, std::string("/home/someone"));
    QCOMPARE(window->current_loc_type, QStringLiteral("Home"));
    QCOMPARE(window->path_display->text(), QStringLiteral("Target: /home/someone"));
    QCOMPARE(selected_scopes(*window), QStringList{QStringLiteral("Home")});
}

void TestScanScope::full_system() {
    ShownWindow window;
    const QString log = window->log_textbox->toPlainText();
    QTest::mouseClick(window->system_btn, Qt::LeftButton);
    QCOMPARE(window->current_scan_path, std::string("/"));
    QCOMPARE(window->current_loc_type, QStringLiteral("System"));
    QCOMPARE(window->path_display->text(), QStringLiteral("Target: /"));
    QCOMPARE(selected_scopes(*window), QStringList{QStringLiteral("System")});
    QTest::mouseClick(window->system_btn, Qt::LeftButton); // again, from itself
    QCOMPARE(selected_scopes(*window), QStringList{QStringLiteral("System")});
    QCOMPARE(window->log_textbox->toPlainText(), log);
}

void TestScanScope::custom_folder_through_the_dialog() {
    ShownWindow window;
    int dialogs = 0;
    window->choose_directory = [&dialogs] {
        ++dialogs;
        return QStringLiteral("/srv/projects");
    };
    QTest::mouseClick(window->custom_folder_btn, Qt::LeftButton);
    QTRY_COMPARE(dialogs, 1);
    QCOMPARE(window->current_scan_path, std::string("/srv/projects"));
    QCOMPARE(window->current_loc_type, QStringLiteral("Custom"));
    QCOMPARE(window->path_display->text(), QStringLiteral("Target: /srv/projects"));
    QCOMPARE(selected_scopes(*window), QStringList{QStringLiteral("Custom")});
    QCOMPARE(last_log_line(*window), QStringLiteral("Custom path: /srv/projects"));

    QTest::keyClick(window.get(), Qt::Key_O, Qt::ControlModifier); // the keyboard's way to the dialog
    QTRY_COMPARE(dialogs, 2);
}

void TestScanScope::cancelled_dialog_changes_nothing() {
    ShownWindow window;
    window->set_location(QStringLiteral("System"));
    const QString log = window->log_textbox->toPlainText();
    bool asked = false;
    window->choose_directory = [&asked] {
        asked = true;
        return QString();
    };
    QTest::mouseClick(window->custom_folder_btn, Qt::LeftButton);
    QTRY_VERIFY(asked);
    QCOMPARE(window->current_scan_path, std::string("/"));
    QCOMPARE(window->current_loc_type, QStringLiteral("System"));
    QCOMPARE(window->path_display->text(), QStringLiteral("Target: /"));
    QCOMPARE(selected_scopes(*window), QStringList{QStringLiteral("System")});
    QCOMPARE(window->log_textbox->toPlainText(), log);
}

void TestScanScope::another_custom_folder_replaces_the_first() {
    ShownWindow window;
    window->choose_directory = [] { return QStringLiteral("/srv/one"); };
    window->select_custom_folder();
    window->choose_directory = [] { return QStringLiteral("/srv/two"); };
    window->select_custom_folder();
    QCOMPARE(window->current_scan_path, std::string("/srv/two"));
    QCOMPARE(window->path_display->text(), QStringLiteral("Target: /srv/two"));
    QCOMPARE(window->log_textbox->toPlainText(),
             QStringLiteral("--- Activity Log ---\nCustom path: /srv/one\nCustom path: /srv/two"));
}

void TestScanScope::home_again_reads_the_home_directory_anew() {
    qputenv("HOME", "/home/first");
    ShownWindow window;
    window->choose_directory = [] { return QStringLiteral("/srv/one"); };
    window->select_custom_folder();
    const QString log = window->log_textbox->toPlainText();
    qputenv("HOME", "/home/second/");
    QTest::mouseClick(window->home_btn, Qt::LeftButton);
    QCOMPARE(window->current_scan_path, std::string("/home/second"));
    QCOMPARE(window->path_display->text(), QStringLiteral("Target: /home/second"));
    QCOMPARE(selected_scopes(*window), QStringList{QStringLiteral("Home")});
    QCOMPARE(window->log_textbox->toPlainText(), log);
}

void TestScanScope::root_chosen_in_the_dialog_is_custom() {
    ShownWindow window;
    window->choose_directory = [] { return QStringLiteral("/"); };
    window->select_custom_folder();
    QCOMPARE(window->current_scan_path, std::string("/"));
    QCOMPARE(window->current_loc_type, QStringLiteral("Custom"));
    QCOMPARE(selected_scopes(*window), QStringList{QStringLiteral("Custom")});
}

void TestScanScope::the_selected_button_is_filled() {
    ShownWindow window;
    // Read in the sidebar, where a button without a fill of its own shows the sidebar's colour.
    const auto shown_fill = [&](QPushButton* button) {
        return shown_colour(window->sidebar, button->mapTo(window->sidebar, QPoint(5, button->height() / 2)));
    };
    const QColor panel = colours::PANEL.pick(true);
    QCOMPARE(shown_fill(window->home_btn), colours::PRIMARY);
    QCOMPARE(shown_fill(window->system_btn), panel);
    window->set_location(QStringLiteral("System"));
    QCOMPARE(shown_fill(window->home_btn), panel);
    QCOMPARE(shown_fill(window->system_btn), colours::PRIMARY);
    QCOMPARE(shown_fill(window->custom_folder_btn), panel);
}

void TestScanScope::outside_text_is_shown_as_text() {
    qputenv("HOME", "/tmp/<b>home</b>");
    ShownWindow window;
    QCOMPARE(window->path_display->text(), QStringLiteral("Target: /tmp/<b>home</b>"));
    QCOMPARE(window->path_display->textFormat(), Qt::PlainText);

    // A folder whose name holds a line break keeps its bytes, and shows the break as an escape.
    window->choose_directory = [] { return QStringLiteral("/tmp/two\nlines\tand tab"); };
    window->select_custom_folder();
    QCOMPARE(window->current_scan_path, std::string("/tmp/two\nlines\tand tab"));
    QCOMPARE(window->path_display->text(), QStringLiteral("Target: /tmp/two\\nlines\\tand tab"));
    QCOMPARE(last_log_line(*window), QStringLiteral("Custom path: /tmp/two\\nlines\\tand tab"));

    window->choose_directory = [] { return QStringLiteral("/tmp/caf\u00e9"); };
    window->select_custom_folder();
    QCOMPARE(window->current_scan_path, QFile::encodeName(QStringLiteral("/tmp/caf\u00e9")).toStdString());
    QCOMPARE(window->path_display->text(), QStringLiteral("Target: /tmp/caf\u00e9"));
}

QTEST_MAIN(TestScanScope)
#include "test_scan_scope.moc"
