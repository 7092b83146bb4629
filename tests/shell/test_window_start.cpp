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
};

void TestWindowStart::title_and_size() {
    ShownWindow window;
    QVERIFY(window.exposed());
    QCOMPARE(window->windowTitle(), QStringLiteral("Vazere Cleaner - AI Residue Removal"));
    QCOMPARE(window->size(), QSize(1100, 720));
    // No minimum of its own: only what its content needs, well below the start size.
    QVERIFY(window->minimumSize().width() < 1100 && window->minimumSize().height() < 720);
    QCOMPARE(window->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

void TestWindowStart::start_state() {
    ShownWindow window;
    QVERIFY(window.exposed());

    QVERIFY(window->scanner != nullptr);
    QVERIFY(!window->scan_control.running());
    QVERIFY(!window->scan_control.scanning_active());
    QVERIFY(!window->scan_control.interrupt_event().is_set());
    QCOMPARE(window->status_label->text(), QStringLiteral("Ready to scan"));
    QCOMPARE(window->current_scan_path, home_directory().value_or("/"));
    QCOMPARE(window->path_display->text(),
             QStringLiteral("Target: ") + QString::fromStdString(home_directory().value_or("/")));
    QCOMPARE(window->current_loc_type, QStringLiteral("Home"));
    QCOMPARE(window->home_btn->property("selected").toBool(), true);
    QCOMPARE(window->system_btn->property("selected").toBool(), false);
    QCOMPARE(window->custom_folder_btn->property("selected").toBool(), false);

    QCOMPARE(window->scan_mode_var, QStringLiteral("ai"));
    QVERIFY(window->ai_radio->isChecked());
    QVERIFY(!window->npm_radio->isChecked());
    QCOMPARE(window->scan_header_title->text(), QStringLiteral("AI Tools Cleanup"));
    QCOMPARE(window->scan_header_count->text(), QString());

    QCOMPARE(window->filter_buttons.size(), std::size_t{1});
    QCOMPARE(window->filter_buttons.front().first, QStringLiteral("All"));
    QCOMPARE(window->filter_buttons.front().second->property("selected").toBool(), true);
    QCOMPARE(window->active_filter, QStringLiteral("All"));
    QCOMPARE(window->check_none_button->text(), QStringLiteral("☐ None"));
    QCOMPARE(window->check_all_button->text(), QStringLiteral("☑ All"));

    QCOMPARE(window->run_scan_button->text(), QStringLiteral("START SCAN"));
    QVERIFY(window->run_scan_button->isVisible());
    QVERIFY(window->run_scan_button->isEnabled());
    QCOMPARE(window->stop_scan_button->text(), QStringLiteral("STOP"));
    QVERIFY(window->stop_scan_button->isHidden());
    QVERIFY(window->stop_scan_button->isEnabled());
    QCOMPARE(window->clean_selected_button->text(), QStringLiteral("Clean Selected"));
    QVERIFY(!window->clean_selected_button->isEnabled());
    QCOMPARE(window->clean_all_button->text(), QStringLiteral("Clean All (Visible)"));
    QVERIFY(!window->clean_all_button->isEnabled());

    QVERIFY(window->progress_container->isHidden());
    QCOMPARE(window->progress_label->text(), QString());
    QVERIFY(window->progress_bar->maximum() > window->progress_bar->minimum()); // still, not moving
    QVERIFY(window->log_textbox->isHidden());
    QVERIFY(!window->show_logs_var);
    QVERIFY(!window->logs_switch->isChecked());
    QCOMPARE(window->logs_switch->text(), QStringLiteral("Show Activity Logs"));

    QCOMPARE(window->current_info_index, 0);
    QCOMPARE(window->info_title->text(), QStringLiteral("Delete Consequences"));

    QCOMPARE(window->app_menu->currentText(), QStringLiteral("Dark"));
    const QStringList menu_items{window->app_menu->itemText(0), window->app_menu->itemText(1),
                                 window->app_menu->itemText(2)};
    QCOMPARE(menu_items,
             (QStringList{QStringLiteral("Dark"), QStringLiteral("Light"), QStringLiteral("System")}));
    QCOMPARE(window->app_menu->count(), 3);
    QVERIFY(Appearance::instance().dark());

    QCOMPARE(window->brand_title->text(), QStringLiteral("Vazere Cleaner"));
    QCOMPARE(window->brand_version->text(), QStringLiteral("v" VAZERE_VERSION));
    QVERIFY(find_by_text(window.get(), QStringLiteral("VO Rededad Edavuro")) != nullptr);
    QVERIFY(find_by_text(window.get(), QStringLiteral("Scan Scope:")) != nullptr);
    QVERIFY(find_by_text(window.get(), QStringLiteral("Scan Mode:")) != nullptr);
    QVERIFY(find_by_text(window.get(), QStringLiteral("Appearance:")) != nullptr);
    QVERIFY(find_by_text(window.get(), QStringLiteral("Filters:")) != nullptr);
}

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
    const QRect actual(widget->mapTo(window.get(), QPoint(0, 0)), widget->size());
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
    const auto bottom_gap = [&](QWidget* widget) {
        return window->height() - (widget->mapTo(window.get(), QPoint(0, 0)).y() + widget->height());
    };
    const QSize results_before = window->results_frame->size();
    const int tips_height = window->info_bubble->height();
    const int home_y = window->home_btn->mapTo(window.get(), QPoint(0, 0)).y();
    const int start_gap = bottom_gap(window->run_scan_button);
    const int switch_gap = bottom_gap(window->logs_switch);
    const int footer_gap = bottom_gap(window->status_label);

    window->resize(1400, 900);
    QTRY_COMPARE(window->results_frame->size(), results_before + QSize(300, 180));
    QCOMPARE(window->sidebar->width(), 210);
    QCOMPARE(window->info_bubble->height(), tips_height);
    QCOMPARE(window->home_btn->mapTo(window.get(), QPoint(0, 0)).y(), home_y);
    QCOMPARE(bottom_gap(window->run_scan_button), start_gap);
    QCOMPARE(bottom_gap(window->logs_switch), switch_gap);
    QCOMPARE(bottom_gap(window->status_label), footer_gap);
}

void TestWindowStart::outside_text_is_plain_text() {
    ShownWindow window;
    for (QLabel* label :
         {window->path_display, window->status_label, window->progress_label, window->scan_header_count}) {
        QCOMPARE(label->textFormat(), Qt::PlainText);
    }
}

QTEST_MAIN(TestWindowStart)
#include "test_window_start.moc"
