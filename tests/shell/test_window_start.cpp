// The window as it stands before the event loop starts: texts, states, fonts, sizes and slots.

#include "home_directory.h"
#include "toggle_switch.h"
#include "window_support.h"

#include <QComboBox>
#include <QFrame>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

using namespace vazere;
using namespace vazere::test;
using namespace Qt::StringLiterals;

// Qt Test runs each private slot as a test function, and each *_data slot supplies the rows for
// the slot of the same name without the suffix, which then runs once per row. Every test builds
// its own ShownWindow, so no state carries over from one test to the next.
class TestWindowStart : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void title_and_size();
    void start_state();
    void fonts_data();
    void fonts();
    void fixed_sizes_data();
    void fixed_sizes();
    void slots_and_spacing_data();
    void slots_and_spacing();
    void enlarging_grows_only_the_stretching_rows();
    void outside_text_is_plain_text();
    void tooltips_name_the_shortcuts_data();
    void tooltips_name_the_shortcuts();
    void the_empty_list_says_what_to_do();
};

void TestWindowStart::title_and_size() {
    ShownWindow window;
    QVERIFY(window.exposed());
    QCOMPARE(window->windowTitle(), QStringLiteral("Vazere Cleaner - AI Residue Removal"));
    QCOMPARE(window->size(), QSize(1100, 720));
    // No minimum of its own: only what its content needs, well below the start size.
    QVERIFY(window->minimumSize().width() < 1100 && window->minimumSize().height() < 720);
    // QWIDGETSIZE_MAX in both directions means the window has no maximum, which the enlarging test
    // needs in order to resize it to 1400 by 900.
    QCOMPARE(window->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

void TestWindowStart::start_state() {
    ShownWindow window;
    QVERIFY(window.exposed());

    QVERIFY(!scan_control(*window)->is_running());
    QVERIFY(!scan_control(*window)->stop_requested());
    QCOMPARE(status_label(*window)->text(), QStringLiteral("Ready to scan"));
    // The start target is the home directory, or "/" when home_directory() yields no value, and
    // the path label shows the same string after "Target: ".
    QCOMPARE(window->scan_target(), home_directory().value_or("/"));
    QCOMPARE(path_display(*window)->text(),
             QStringLiteral("Target: ") + QString::fromStdString(home_directory().value_or("/")));
    QCOMPARE(scope_name(*window), QStringLiteral("Home"));
    QCOMPARE(home_btn(*window)->isChecked(), true);
    QCOMPARE(system_btn(*window)->isChecked(), false);
    QCOMPARE(custom_folder_btn(*window)->isChecked(), false);

    QCOMPARE(window->scan_mode(), ScanMode::ai);
    QVERIFY(ai_radio(*window)->isChecked());
    QVERIFY(!npm_radio(*window)->isChecked());
    QCOMPARE(scan_header_title(*window)->text(), QStringLiteral("AI Tools Cleanup"));
    QCOMPARE(scan_header_count(*window)->text(), QString());

    QCOMPARE(filter_bar(*window)->labels().size(), std::size_t{1});
    QCOMPARE(filter_bar(*window)->labels().front(), QStringLiteral("All"));
    QCOMPARE(bubble_at(*window, 0)->isChecked(), true);
    QCOMPARE(active_filter(*window), QStringLiteral("All"));
    QCOMPARE(check_none_button(*window)->text(), QStringLiteral("☐ None"));
    QCOMPARE(check_all_button(*window)->text(), QStringLiteral("☑ All"));

    QCOMPARE(run_scan_button(*window)->text(), QStringLiteral("START SCAN"));
    QVERIFY(run_scan_button(*window)->isVisible());
    QVERIFY(run_scan_button(*window)->isEnabled());
    QCOMPARE(stop_scan_button(*window)->text(), QStringLiteral("STOP"));
    // STOP starts hidden but enabled, so at rest it is kept out of sight rather than greyed out.
    QVERIFY(stop_scan_button(*window)->isHidden());
    QVERIFY(stop_scan_button(*window)->isEnabled());
    QCOMPARE(clean_selected_button(*window)->text(), QStringLiteral("Clean Selected"));
    // Both clean buttons start disabled because there are no results yet.
    QVERIFY(!clean_selected_button(*window)->isEnabled());
    QCOMPARE(clean_all_button(*window)->text(), QStringLiteral("Clean All (Visible)"));
    QVERIFY(!clean_all_button(*window)->isEnabled());

    QVERIFY(progress_container(*window)->isHidden());
    QCOMPARE(progress_label(*window)->text(), QString());
    QVERIFY(progress_bar(*window)->maximum() > progress_bar(*window)->minimum()); // still, not moving
    QVERIFY(log_textbox(*window)->isHidden());
    QVERIFY(!logs_switch(*window)->isChecked());
    QVERIFY(!logs_switch(*window)->isChecked());
    QCOMPARE(logs_switch(*window)->text(), QStringLiteral("Show Activity Logs"));

    QCOMPARE(info_bubble(*window)->current(), 0);
    QCOMPARE(info_title(*window)->text(), QStringLiteral("Delete Consequences"));

    QCOMPARE(app_menu(*window)->currentText(), QStringLiteral("Dark"));
    // The three item texts are read by index and the count is checked separately, so an added or
    // reordered appearance entry fails one of the two comparisons.
    const QStringList menu_items{app_menu(*window)->itemText(0), app_menu(*window)->itemText(1),
                                 app_menu(*window)->itemText(2)};
    QCOMPARE(menu_items,
             (QStringList{QStringLiteral("Dark"), QStringLiteral("Light"), QStringLiteral("System")}));
    QCOMPARE(app_menu(*window)->count(), 3);
    // The appearance menu's "Dark" choice matches the Appearance singleton, which is shared by the
    // whole application.
    QVERIFY(Appearance::instance().dark());

    QCOMPARE(brand_title(*window)->text(), QStringLiteral("Vazere Cleaner"));
    // VAZERE_VERSION is a string literal macro, so "v" VAZERE_VERSION joins the two at compile
    // time into the label's text.
    QCOMPARE(brand_version(*window)->text(), QStringLiteral("v" VAZERE_VERSION));
    QVERIFY(find_by_text(window.get(), QStringLiteral("VO Rededad Edavuro")) != nullptr);
    QVERIFY(find_by_text(window.get(), QStringLiteral("Scan Scope:")) != nullptr);
    QVERIFY(find_by_text(window.get(), QStringLiteral("Scan Mode:")) != nullptr);
    QVERIFY(find_by_text(window.get(), QStringLiteral("Appearance:")) != nullptr);
    QVERIFY(find_by_text(window.get(), QStringLiteral("Filters:")) != nullptr);
}

// Each row finds its widget by the text it shows and gives the expected font in pixels, not
// points, together with its bold and italic flags.
void TestWindowStart::fonts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pixel_size");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");

    QTest::addRow("title") << u"Vazere Cleaner"_s << 19 << true << false;
    QTest::addRow("version") << QStringLiteral("v" VAZERE_VERSION) << 11 << false << true;
    QTest::addRow("scope label") << u"Scan Scope:"_s << 12 << true << false;
    QTest::addRow("scope button") << u"Full System"_s << 13 << false << false;
    QTest::addRow("mode label") << u"Scan Mode:"_s << 12 << true << false;
    QTest::addRow("AI radio") << u"AI Tools"_s << 12 << false << false;
    QTest::addRow("NPM radio") << u"NPM Modules"_s << 12 << false << false;
    QTest::addRow("START SCAN") << u"START SCAN"_s << 15 << true << false;
    QTest::addRow("STOP") << u"STOP"_s << 15 << true << false;
    QTest::addRow("Clean Selected") << u"Clean Selected"_s << 13 << true << false;
    QTest::addRow("Clean All") << u"Clean All (Visible)"_s << 13 << false << false;
    QTest::addRow("appearance label") << u"Appearance:"_s << 10 << false << false;
    QTest::addRow("logs switch") << u"Show Activity Logs"_s << 10 << false << false;
    QTest::addRow("tip title") << u"Delete Consequences"_s << 13 << true << false;
    QTest::addRow("tip dot") << u"●"_s << 9 << false << false;
    QTest::addRow("filters label") << u"Filters:"_s << 12 << true << false;
    QTest::addRow("bubble") << u"All"_s << 13 << false << false;
    QTest::addRow("None") << u"☐ None"_s << 11 << false << false;
    QTest::addRow("All") << u"☑ All"_s << 11 << false << false;
    QTest::addRow("header title") << u"AI Tools Cleanup"_s << 14 << true << false;
    QTest::addRow("maker") << u"VO Rededad Edavuro"_s << 14 << true << false;
    QTest::addRow("status line") << u"Ready to scan"_s << 11 << false << false;
}

void TestWindowStart::fonts() {
    QFETCH(QString, text);
    QFETCH(int, pixel_size);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    ShownWindow window;
    QWidget* widget = find_by_text(window.get(), text);
    QVERIFY(widget != nullptr);
    QCOMPARE(widget->font().pixelSize(), pixel_size);
    QCOMPARE(widget->font().bold(), bold);
    QCOMPARE(widget->font().italic(), italic);
    // Every row also expects the same font family, so a widget that falls back to the platform
    // font fails here.
    QCOMPARE(widget->font().family(), QStringLiteral("DejaVu Sans"));
}

void TestWindowStart::fixed_sizes_data() {
    QTest::addColumn<QString>("object_name");
    QTest::addColumn<QSize>("size"); // a dimension of 0 is not fixed

    QTest::addRow("sidebar") << u"sidebar"_s << QSize(210, 0);
    QTest::addRow("scope button") << u"home_btn"_s << QSize(0, 28);
    QTest::addRow("START SCAN") << u"run_scan_button"_s << QSize(0, 130);
    QTest::addRow("STOP") << u"stop_scan_button"_s << QSize(0, 130);
    QTest::addRow("Clean Selected") << u"clean_selected_button"_s << QSize(0, 38);
    QTest::addRow("Clean All") << u"clean_all_button"_s << QSize(0, 30);
    QTest::addRow("appearance menu") << u"app_menu"_s << QSize(0, 24);
    QTest::addRow("tip arrow") << u"info_previous"_s << QSize(28, 0);
    QTest::addRow("None") << u"check_none_button"_s << QSize(68, 26);
    QTest::addRow("All") << u"check_all_button"_s << QSize(62, 26);
    QTest::addRow("progress bar") << u"progress_bar"_s << QSize(0, 10);
    QTest::addRow("log box") << u"log_textbox"_s << QSize(0, 80);
}

void TestWindowStart::fixed_sizes() {
    QFETCH(QString, object_name);
    QFETCH(QSize, size);
    ShownWindow window;
    auto* widget = window->findChild<QWidget*>(object_name);
    QVERIFY(widget != nullptr);
    // A zero in the expected size skips that dimension; for example, the sidebar row (210, 0)
    // checks only the width and leaves the height to the layout.
    if (size.width() != 0) {
        QCOMPARE(widget->width(), size.width());
    }
    if (size.height() != 0) {
        QCOMPARE(widget->height(), size.height());
    }
}

void TestWindowStart::slots_and_spacing_data() {
    QTest::addColumn<QString>("object_name");
    QTest::addColumn<QRect>("area"); // where the widget lies in the window; -1 where it depends on text

    // Sidebar: 20 on both sides of its 210 (24 on the left for the radio buttons).
    QTest::addRow("Home") << u"home_btn"_s << QRect(20, -1, 170, 28);
    // Sidebar widgets are 170 wide: the sidebar's 210 minus 20 on each side.
    QTest::addRow("START SCAN") << u"run_scan_button"_s << QRect(20, -1, 170, 130);
    QTest::addRow("Clean Selected") << u"clean_selected_button"_s << QRect(20, -1, 170, 38);
    QTest::addRow("AI radio") << u"ai_radio"_s << QRect(24, -1, -1, -1);
    QTest::addRow("appearance menu") << u"app_menu"_s << QRect(20, -1, 170, 24);
    QTest::addRow("logs switch") << u"logs_switch"_s << QRect(20, -1, 170, -1);
    // Main area: 10 around it, and 10 on both sides of each row; the tips bubble 5 from the top.
    QTest::addRow("tips bubble") << u"info_bubble"_s << QRect(230, 15, 850, -1);
    QTest::addRow("section header") << u"scan_header_frame"_s << QRect(230, -1, 850, -1);
    QTest::addRow("results") << u"results_frame"_s << QRect(230, -1, 850, -1);
}

void TestWindowStart::slots_and_spacing() {
    QFETCH(QString, object_name);
    QFETCH(QRect, area);
    ShownWindow window;
    auto* widget = window->findChild<QWidget*>(object_name);
    QVERIFY(widget != nullptr);
    // mapTo gives the top-left corner in window coordinates, because the widgets sit inside frames
    // whose own positions would otherwise be added in.
    const QRect actual(widget->mapTo(window.get(), QPoint(0, 0)), widget->size());
    // Only negative values are skipped here, so unlike fixed_sizes a zero would be a real expected
    // coordinate.
    if (area.x() >= 0) {
        QCOMPARE(actual.x(), area.x());
    }
    if (area.y() >= 0) {
        QCOMPARE(actual.y(), area.y());
    }
    if (area.width() >= 0) {
        QCOMPARE(actual.width(), area.width());
    }
    if (area.height() >= 0) {
        QCOMPARE(actual.height(), area.height());
    }
}

void TestWindowStart::enlarging_grows_only_the_stretching_rows() {
    ShownWindow window;
    // bottom_gap is the distance from a widget's bottom edge to the window's bottom edge; an
    // unchanged gap after resizing means the widget moved down with that edge.
    const auto bottom_gap = [&](QWidget* widget) {
        return window->height() - (widget->mapTo(window.get(), QPoint(0, 0)).y() + widget->height());
    };
    const QSize results_before = results_frame(*window)->size();
    const int tips_height = info_bubble(*window)->height();
    const int home_y = home_btn(*window)->mapTo(window.get(), QPoint(0, 0)).y();
    const int start_gap = bottom_gap(run_scan_button(*window));
    const int switch_gap = bottom_gap(logs_switch(*window));
    const int footer_gap = bottom_gap(status_label(*window));

    window->resize(1400, 900);
    // QTRY_COMPARE keeps processing events until the layout has applied the resize; 300 = 1400 −
    // 1100 and 180 = 900 − 720, so all the extra width and height must go into the results frame.
    QTRY_COMPARE(results_frame(*window)->size(), results_before + QSize(300, 180));
    // The sidebar width, the tips height, the Home button's top and the bottom gaps must all stay
    // as they were, which leaves the results frame as the only part that grows.
    QCOMPARE(sidebar(*window)->width(), 210);
    QCOMPARE(info_bubble(*window)->height(), tips_height);
    QCOMPARE(home_btn(*window)->mapTo(window.get(), QPoint(0, 0)).y(), home_y);
    QCOMPARE(bottom_gap(run_scan_button(*window)), start_gap);
    QCOMPARE(bottom_gap(logs_switch(*window)), switch_gap);
    QCOMPARE(bottom_gap(status_label(*window)), footer_gap);
}

void TestWindowStart::outside_text_is_plain_text() {
    ShownWindow window;
    // These labels show paths, counts and messages from outside the program; with Qt::PlainText,
    // text that looks like HTML is shown as written rather than rendered.
    for (QLabel* label : {path_display(*window), status_label(*window), progress_label(*window),
                          scan_header_count(*window)}) {
        QCOMPARE(label->textFormat(), Qt::PlainText);
    }
}

void TestWindowStart::tooltips_name_the_shortcuts_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("tooltip");
    // The control's object name serves both as the row tag and as the lookup key; tooltips are
    // read as UTF-8 and object names as Latin-1.
    const auto row = [](const char* control, const char* tooltip) {
        QTest::addRow("%s", control) << QString::fromLatin1(control) << QString::fromUtf8(tooltip);
    };
    row("run_scan_button", "Start scan (F5)");
    row("stop_scan_button", "Stop (Esc)");
    row("custom_folder_btn", "Custom folder (Ctrl+O)");
    row("check_all_button", "Check all shown (Ctrl+A)");
    row("check_none_button", "Uncheck all shown (Ctrl+Shift+A)");
    row("home_btn", "Scan your home folder");
    row("system_btn", "Scan the whole file system");
    row("clean_selected_button", "Remove the checked folders and entries");
    row("clean_all_button", "Remove every folder the filter shows");
    row("info_previous", "Show the previous tip");
    row("info_next", "Show the next tip");
    row("logs_switch", "Show the activity log");
}

void TestWindowStart::tooltips_name_the_shortcuts() {
    QFETCH(QString, control);
    QFETCH(QString, tooltip);
    ShownWindow window;
    // The object name is passed as a Latin-1 byte string, the same encoding it was read from in
    // the data rows.
    QCOMPARE(part<QWidget>(*window, control.toLatin1().constData())->toolTip(), tooltip);
    // Every push button says something when pointed at.
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        // On failure the message names the button by its object name and its text, so an unnamed
        // button can still be told apart.
        QVERIFY2(!button->toolTip().isEmpty(), qPrintable(button->objectName() + u' ' + button->text()));
    }
    QCOMPARE(bubble(*window, QStringLiteral("All"))->toolTip(), QStringLiteral("Show every category"));
}

// Before the first scan the empty list says what START SCAN would do, for the target it would scan.
void TestWindowStart::the_empty_list_says_what_to_do() {
    TempDir home;
    // HOME is pointed at an empty temporary directory before the window is made, so the Home
    // scope's target is that directory and a scan of it finds nothing.
    qputenv("HOME", QByteArray::fromStdString(home.path()));
    ShownWindow window;
    QCOMPARE(results_view(*window)->empty_text(),
             QStringLiteral("Press START SCAN to look for leftovers in %1.")
                 .arg(QString::fromStdString(home.path())));
    // The viewport is captured before the scope changes, as a baseline that the later grab must
    // differ from.
    const QImage said = results_view(*window)->viewport()->grab().toImage();
    system_btn(*window)->click();
    QCOMPARE(results_view(*window)->empty_text(),
             QStringLiteral("Press START SCAN to look for leftovers in /."));
    QVERIFY(results_view(*window)->viewport()->grab().toImage() != said); // drawn, not only kept

    // Scanning the empty temporary directory leaves the list empty after a real scan has run.
    window->start_scan(home.path());
    // START SCAN reappears once the scan is over, so waiting for it to be visible waits for the
    // scan to end.
    QTRY_VERIFY(run_scan_button(*window)->isVisible());
    QCOMPARE(results_view(*window)->empty_text(), QString()); // the filter bubble says it now
    // Another scope is another question: the list is back to what START SCAN would do.
    home_btn(*window)->click();
    QCOMPARE(results_view(*window)->empty_text(),
             QStringLiteral("Press START SCAN to look for leftovers in %1.")
                 .arg(QString::fromStdString(home.path())));
}

// QTEST_MAIN supplies main(), which creates the application object and runs every test slot; the
// .moc include is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestWindowStart)
#include "test_window_start.moc"
