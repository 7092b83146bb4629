// The visible focus: the ring around the focused control in each appearance, when it shows and
// where, and the results list's own ring on its current line.

#include "focus_ring.h"
#include "results_delegate.h"
#include "results_model.h"
#include "results_view.h"
#include "scan_support.h"

#include <QApplication>

using namespace vazere;
using namespace vazere::test;
using namespace Qt::StringLiterals;

namespace {

constexpr int MARGIN = FocusRing::GAP + FocusRing::WIDTH;

// Where the ring should stand around `control`, in the window's coordinates.
QRect ring_around(VazereCleanerApp& window, QWidget* control) {
    return QRect(control->mapTo(&window, QPoint(0, 0)), control->size())
        .adjusted(-MARGIN, -MARGIN, MARGIN, MARGIN);
}

QColor window_pixel(VazereCleanerApp& window, QPoint point) {
    return window.grab().toImage().pixelColor(point * window.devicePixelRatio());
}

// Puts the keyboard's focus on `control` with Tab from the control before it.
bool tab_to(QWidget* control) {
    QWidget* previous = control->previousInFocusChain();
    while (previous != nullptr &&
           !(previous->isVisible() && previous->isEnabled() && (previous->focusPolicy() & Qt::TabFocus))) {
        previous = previous->previousInFocusChain();
    }
    if (previous == nullptr) {
        return false;
    }
    previous->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(previous, Qt::Key_Tab);
    return QApplication::focusWidget() == control;
}

} // namespace

class TestFocusRing : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void shows_after_a_key_until_a_click();
    void stands_outside_the_control_data();
    void stands_outside_the_control();
    void colour_of_each_appearance_data();
    void colour_of_each_appearance();
    void follows_the_control_when_it_moves();
    void the_list_rings_its_current_line();
    void an_empty_list_rings_itself();
};

void TestFocusRing::shows_after_a_key_until_a_click() {
    ShownWindow window;
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    FocusRing* ring = focus_ring(*window);
    QVERIFY(ring != nullptr);
    // Nothing at the start: the focus is where the window put it, not where the user did.
    QCOMPARE(ring->ringed(), nullptr);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* focused = QApplication::focusWidget();
    QCOMPARE(ring->ringed(), focused);
    QVERIFY(ring->isVisible());

    // A click hides it, also on the control that has the focus; the next key brings it back.
    QTest::mouseClick(info_next(*window), Qt::LeftButton);
    QCOMPARE(ring->ringed(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(ring->ringed(), QApplication::focusWidget());
    // Moving to the list: the list rings its line itself.
    QVERIFY(tab_to(results_view(*window)));
    QCOMPARE(ring->ringed(), nullptr);
    QTest::keyClick(results_view(*window), Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(ring->ringed(), static_cast<QWidget*>(check_all_button(*window)));
}

void TestFocusRing::stands_outside_the_control_data() {
    QTest::addColumn<QString>("control");
    for (const char* name : {"home_btn", "ai_radio", "run_scan_button", "app_menu", "logs_switch",
                             "info_previous", "check_all_button", "log_textbox", "All bubble"}) {
        QTest::addRow("%s", name) << QString::fromLatin1(name);
    }
}

void TestFocusRing::stands_outside_the_control() {
    QFETCH(QString, control);
    ShownWindow window;
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    show_logs(*window, true);
    QWidget* target =
        control == u"All bubble"_s ? bubble_at(*window, 0) : window->findChild<QWidget*>(control);
    QVERIFY(tab_to(target));
    FocusRing* ring = focus_ring(*window);
    QCOMPARE(ring->ringed(), target);
    QCOMPARE(ring->geometry(), ring_around(*window, target));
    // Drawn above the controls, and never in a screen reader's way.
    QCOMPARE(window->children().back(), static_cast<QObject*>(ring));
    QVERIFY(ring->testAttribute(Qt::WA_TransparentForMouseEvents));
    QCOMPARE(ring->focusPolicy(), Qt::NoFocus);
}

void TestFocusRing::colour_of_each_appearance_data() {
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("control");
    for (const bool dark : {true, false}) {
        for (const char* name : {"run_scan_button", "home_btn", "check_none_button", "All bubble"}) {
            QTest::addRow("%s, %s", dark ? "dark" : "light", name) << dark << QString::fromLatin1(name);
        }
    }
}

void TestFocusRing::colour_of_each_appearance() {
    QFETCH(bool, dark);
    QFETCH(QString, control);
    ShownWindow window;
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    Appearance::instance().set_mode(dark ? AppearanceMode::Dark : AppearanceMode::Light);
    QWidget* target =
        control == u"All bubble"_s ? bubble_at(*window, 0) : window->findChild<QWidget*>(control);
    QVERIFY(tab_to(target));
    const QRect ring = ring_around(*window, target);
    // The ring's middle on the top and the left edges, clear of the rounded corners.
    const QColor focus = colours::FOCUS_RING.pick(dark);
    QCOMPARE(window_pixel(*window, {ring.center().x(), ring.top() + 1}), focus);
    QCOMPARE(window_pixel(*window, {ring.left() + 1, ring.center().y()}), focus);
    // Between the ring and the control, the ground shows: the ring stands apart from a fill of
    // nearly its colour.
    const QColor gap = window_pixel(*window, {ring.center().x(), ring.top() + FocusRing::WIDTH + 1});
    QVERIFY2(gap != focus, qPrintable(gap.name()));
    QCOMPARE(gap, window_pixel(*window, {ring.center().x(), ring.top() - 1}));
}

void TestFocusRing::follows_the_control_when_it_moves() {
    ShownWindow window;
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QVERIFY(tab_to(check_all_button(*window)));
    const QRect before = focus_ring(*window)->geometry();
    window->resize(window->width() + 120, window->height());
    QTRY_COMPARE(focus_ring(*window)->geometry(), ring_around(*window, check_all_button(*window)));
    QCOMPARE(focus_ring(*window)->geometry(), before.translated(120, 0));
    // The ring goes with the focus from START SCAN to STOP when a scan starts from the keyboard.
    TempDir home;
    window->choose_folder(home.path());
    const auto gate = hold_walk_at(*window, home.path());
    QVERIFY(tab_to(run_scan_button(*window)));
    QTest::keyClick(run_scan_button(*window), Qt::Key_Return);
    QCOMPARE(focus_ring(*window)->ringed(), static_cast<QWidget*>(stop_scan_button(*window)));
    QCOMPARE(focus_ring(*window)->geometry(), ring_around(*window, stop_scan_button(*window)));
    gate->open();
    QTRY_VERIFY(!scan_running(*window));
    QCOMPARE(focus_ring(*window)->ringed(), static_cast<QWidget*>(run_scan_button(*window)));
}

void TestFocusRing::the_list_rings_its_current_line() {
    TempDir home;
    make_file(home / ".claude/settings.json", 100);
    make_file(home / ".gemini/state", 100);
    for (const bool dark : {true, false}) {
        ShownWindow window;
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        Appearance::instance().set_mode(dark ? AppearanceMode::Dark : AppearanceMode::Light);
        window->start_scan(home.path());
        QTRY_VERIFY(!scan_running(*window));
        QVERIFY(tab_to(results_view(*window)));
        ResultsView* view = results_view(*window);
        const auto edge_colour = [&](int row) {
            const QModelIndex index = results_model(*window)->index(row, 0);
            const QRect panel = view->results_delegate()->row_geometry(view->visualRect(index), index).panel;
            const QImage shown = view->viewport()->grab().toImage();
            return shown.pixelColor(QPoint(panel.center().x(), panel.top()) * view->devicePixelRatio());
        };
        const QColor focus = colours::FOCUS_RING.pick(dark);
        QCOMPARE(view->currentIndex(), results_model(*window)->index(0, 0));
        QCOMPARE(edge_colour(0), focus);
        QVERIFY(edge_colour(1) != focus);
        QTest::keyClick(view, Qt::Key_Down);
        QVERIFY(edge_colour(0) != focus);
        QCOMPARE(edge_colour(1), focus);
        // Without the focus, no line is ringed.
        QTest::keyClick(view, Qt::Key_Tab, Qt::ShiftModifier);
        QVERIFY(edge_colour(1) != focus);
    }
}

void TestFocusRing::an_empty_list_rings_itself() {
    ShownWindow window;
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    ResultsView* view = results_view(*window);
    const auto edge = [&] {
        const QImage shown = view->viewport()->grab().toImage();
        return shown.pixelColor(QPoint(view->viewport()->width() / 2, 1) * view->devicePixelRatio());
    };
    QVERIFY(edge() != colours::FOCUS_RING.dark);
    QVERIFY(tab_to(view));
    QCOMPARE(edge(), colours::FOCUS_RING.dark);
    QTest::keyClick(view, Qt::Key_Tab);
    QVERIFY(edge() != colours::FOCUS_RING.dark);
}

QTEST_MAIN(TestFocusRing)
#include "test_focus_ring.moc"
