// The results view: presses by area, keys, expansion kept in step with the model, appearance.
#include "colours.h"
#include "fixture_tree.h"
#include "results_delegate.h"
#include "results_model.h"
#include "results_support.h"
#include "results_view.h"

#include <QTest>
#include <memory>

using namespace vazere;
using namespace vazere::test;
using namespace Qt::StringLiterals;
using Area = ResultsDelegate::RowArea;

// Registers RowArea with Qt's metatype system, which QTest::addColumn<Area> and QFETCH need in
// order to store and fetch it as a data-table value.
Q_DECLARE_METATYPE(vazere::ResultsDelegate::RowArea)

namespace {

// Two rows: a "Claude" row whose directory holds a folder and two files, and a "Gemini" row.
struct Screen : ListOnScreen {
    Screen() : ListOnScreen(4096, 4096) {}

    // Works from the view's visualRect, so the geometry matches where the delegate actually paints
    // the row, and a click at its centre lands in the area being tested.
    ResultsDelegate::RowGeometry row_geometry(const QModelIndex& index) const {
        return view.results_delegate()->row_geometry(view.visualRect(index), index);
    }
    ResultsDelegate::LineGeometry line_geometry(const QModelIndex& index) const {
        return view.results_delegate()->line_geometry(view.visualRect(index), index);
    }
    // Sends the click to the viewport, because the item view receives mouse input on the viewport
    // and not on the view widget.
    void click(const QPoint& point, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(view.viewport(), button, {}, point);
    }
    // Reads CheckedRole from the model, not the view's selection, so a press counts only if the
    // view passed it through to the model.
    bool checked(const QModelIndex& index) const { return index.data(ResultsModel::CheckedRole).toBool(); }
    // Grabs the viewport anew on each call, so the colour reflects the latest paint after set_dark
    // or a mouse move.
    QColor pixel(const QPoint& point) const { return view.viewport()->grab().toImage().pixelColor(point); }
};

// Maps each area to one point inside it, usually the centre of its rect. presses_by_area checks
// that row_area gives the same area back for that point.
QPoint point_in(const ResultsDelegate::RowGeometry& g, Area area) {
    switch (area) {
    case Area::check_box:
        return g.check_box.center();
    case Area::badge:
        return g.badge.center();
    case Area::size:
        return g.size.center();
    case Area::path:
        return g.path.center();
    case Area::expand_button:
        return g.expand_button.center();
    case Area::panel:
        // Bare panel: above the path text, inside the row panel.
        return {g.path.center().x(), g.panel.top() + 2};
    // Beside the existing comment: presses_by_area requires indexAt to still return the row at
    // this point, so it lies inside the row's visual rect but outside its panel.
    case Area::none:
        return {g.panel.center().x(), g.panel.top() - 1}; // the wrapper's margin above the panel
    }
    // Returns a null point for a value outside the listed enumerators.
    return {};
}

} // namespace

class TestResultsView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void presses_by_area_data();
    void presses_by_area();
    void expand_button_shows_and_hides_lines();
    void entry_lines_react_only_to_their_check_box();
    void every_press_of_a_double_click_counts();
    void keyboard();
    void filter_keeps_expansion_on_screen();
    void appearance_colours();
};

// Each data row gives a press place and button, whether that press flips the row's check, and
// whether it expands the row. Only the expand button expands. The badge, the wrapper margin and a
// right press do neither.
void TestResultsView::presses_by_area_data() {
    QTest::addColumn<Area>("area");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("toggles");
    QTest::addColumn<bool>("expands");
    QTest::addRow("check box") << Area::check_box << int(Qt::LeftButton) << true << false;
    QTest::addRow("badge") << Area::badge << int(Qt::LeftButton) << false << false;
    QTest::addRow("size") << Area::size << int(Qt::LeftButton) << true << false;
    QTest::addRow("path") << Area::path << int(Qt::LeftButton) << true << false;
    QTest::addRow("bare panel") << Area::panel << int(Qt::LeftButton) << true << false;
    QTest::addRow("expand button") << Area::expand_button << int(Qt::LeftButton) << false << true;
    QTest::addRow("wrapper margin") << Area::none << int(Qt::LeftButton) << false << false;
    QTest::addRow("right button on the path") << Area::path << int(Qt::RightButton) << false << false;
}

// Before clicking, the test confirms that the point maps back to the row and the area. A wrong
// toggle or expand result then points at the press handling and not at a misplaced point.
void TestResultsView::presses_by_area() {
    QFETCH(Area, area);
    QFETCH(int, button);
    QFETCH(bool, toggles);
    QFETCH(bool, expands);
    Screen screen;
    QVERIFY(QTest::qWaitForWindowExposed(&screen.view));
    const QModelIndex row = screen.model.index(0, 0);
    const QPoint point = point_in(screen.row_geometry(row), area);
    QCOMPARE(screen.view.indexAt(point), row);
    QCOMPARE(screen.view.results_delegate()->row_area(screen.view.visualRect(row), row, point), area);

    screen.click(point, static_cast<Qt::MouseButton>(button));
    QCOMPARE(screen.checked(row), toggles);
    QCOMPARE(row.data(ResultsModel::ExpandedRole).toBool(), expands);
    QCOMPARE(screen.view.isExpanded(row), expands);
    // A second left press on a toggling area must uncheck the row again, so the press flips the
    // state rather than setting it.
    if (toggles) {
        screen.click(point);
        QVERIFY(!screen.checked(row));
    }
}

// Expanding lays the three entry lines directly under the row. If the row's bottom is at y = b,
// the first line starts at b + 1. The last line is LAST_LINE_EXTRA taller, and the next row starts
// right after it. Collapsing moves that row back to b + 1.
void TestResultsView::expand_button_shows_and_hides_lines() {
    Screen screen;
    QVERIFY(QTest::qWaitForWindowExposed(&screen.view));
    const QModelIndex row = screen.model.index(0, 0);
    const QPoint button = screen.row_geometry(row).expand_button.center();

    screen.click(button);
    QVERIFY(screen.view.isExpanded(row));
    QCOMPARE(screen.model.rowCount(row), 3);
    const QRect row_rect = screen.view.visualRect(row);
    const QRect first_line = screen.view.visualRect(screen.model.index(0, 0, row));
    QCOMPARE(first_line.top(), row_rect.bottom() + 1);
    QCOMPARE(row_rect.height(), ResultsDelegate::ROW_HEIGHT);
    QCOMPARE(first_line.height(), ResultsDelegate::LINE_HEIGHT);
    QCOMPARE(screen.view.visualRect(screen.model.index(2, 0, row)).height(),
             ResultsDelegate::LINE_HEIGHT + ResultsDelegate::LAST_LINE_EXTRA);
    // The next row follows the last line.
    QCOMPARE(screen.view.visualRect(screen.model.index(1, 0)).top(),
             screen.view.visualRect(screen.model.index(2, 0, row)).bottom() + 1);

    screen.click(button);
    QVERIFY(!screen.view.isExpanded(row));
    QVERIFY(!row.data(ResultsModel::ExpandedRole).toBool());
    QCOMPARE(screen.view.visualRect(screen.model.index(1, 0)).top(), row_rect.bottom() + 1);
    // Pressing the expand button twice must not change the row's check.
    QVERIFY(!screen.checked(row));
}

// On an entry line, presses on the label, the size and the bare panel change nothing. Only its
// check box checks it, and that leaves the row and the other lines unchecked.
void TestResultsView::entry_lines_react_only_to_their_check_box() {
    Screen screen;
    QVERIFY(QTest::qWaitForWindowExposed(&screen.view));
    const QModelIndex row = screen.model.index(0, 0);
    screen.click(screen.row_geometry(row).expand_button.center());
    const QModelIndex line = screen.model.index(1, 0, row); // settings.json, with a size
    const ResultsDelegate::LineGeometry g = screen.line_geometry(line);
    // The line must have a size rect, otherwise the press on g.size.center() would hit nothing
    // meaningful.
    QVERIFY(!g.size.isEmpty());

    screen.click(g.label.center());
    screen.click(g.size.center());
    screen.click({g.label.center().x(), g.panel.top() + 1});
    QVERIFY(!screen.checked(line));
    screen.click(g.check_box.center());
    QVERIFY(screen.checked(line));
    QVERIFY(!screen.checked(row));
    QVERIFY(!screen.checked(screen.model.index(0, 0, row)));
}

// A press and release checks the box. The double click that follows must leave it unchecked again,
// so its presses act as toggles and are not swallowed as a double click.
void TestResultsView::every_press_of_a_double_click_counts() {
    Screen screen;
    QVERIFY(QTest::qWaitForWindowExposed(&screen.view));
    const QModelIndex row = screen.model.index(0, 0);
    const QPoint box = screen.row_geometry(row).check_box.center();
    QTest::mousePress(screen.view.viewport(), Qt::LeftButton, {}, box);
    QTest::mouseRelease(screen.view.viewport(), Qt::LeftButton, {}, box);
    QVERIFY(screen.checked(row));
    QTest::mouseDClick(screen.view.viewport(), Qt::LeftButton, {}, box);
    QVERIFY(!screen.checked(row));
}

// Down and Up move between rows, and Space toggles the current row. Right first expands the row,
// then moves into its first line. Left first returns to the row, then collapses it, which also
// clears ExpandedRole.
void TestResultsView::keyboard() {
    Screen screen;
    QVERIFY(QTest::qWaitForWindowExposed(&screen.view));
    ResultsView& view = screen.view;
    const QModelIndex claude = screen.model.index(0, 0);
    const QModelIndex gemini = screen.model.index(1, 0);
    view.setFocus();
    view.setCurrentIndex(claude);

    QTest::keyClick(&view, Qt::Key_Down);
    QCOMPARE(view.currentIndex(), gemini);
    QTest::keyClick(&view, Qt::Key_Space);
    QVERIFY(screen.checked(gemini));
    QTest::keyClick(&view, Qt::Key_Up);
    QCOMPARE(view.currentIndex(), claude);
    QTest::keyClick(&view, Qt::Key_Space);
    QVERIFY(screen.checked(claude));

    QTest::keyClick(&view, Qt::Key_Right);
    QVERIFY(view.isExpanded(claude));
    QCOMPARE(view.currentIndex(), claude);
    QTest::keyClick(&view, Qt::Key_Right);
    const QModelIndex first = screen.model.index(0, 0, claude);
    QCOMPARE(view.currentIndex(), first);
    // The first line starts out checked because the row was checked when the lines were listed.
    // Space then unchecks only that line, and the row stays checked.
    QVERIFY(screen.checked(first)); // listed while the row was checked
    QTest::keyClick(&view, Qt::Key_Space);
    QVERIFY(!screen.checked(first));
    QVERIFY(screen.checked(claude));
    QTest::keyClick(&view, Qt::Key_Down);
    QCOMPARE(view.currentIndex(), screen.model.index(1, 0, claude));

    // After Asterisk, a single Left from a line must still just move to the row and keep it
    // expanded.
    QTest::keyClick(&view, Qt::Key_Asterisk); // the tree's own shortcuts stay out of the way
    QTest::keyClick(&view, Qt::Key_Left);
    QCOMPARE(view.currentIndex(), claude);
    QVERIFY(view.isExpanded(claude));
    QTest::keyClick(&view, Qt::Key_Left);
    QVERIFY(!view.isExpanded(claude));
    QVERIFY(!claude.data(ResultsModel::ExpandedRole).toBool());
    QTest::keyClick(&view, Qt::Key_Down);
    QCOMPARE(view.currentIndex(), gemini);
}

// Claude's expansion survives being filtered out: after all categories return, Claude is back at
// row 0, still expanded, and its first line has a valid visual rect.
void TestResultsView::filter_keeps_expansion_on_screen() {
    Screen screen;
    QVERIFY(QTest::qWaitForWindowExposed(&screen.view));
    screen.click(screen.row_geometry(screen.model.index(0, 0)).expand_button.center());
    screen.model.apply_filter(CategoryFilter::only("Gemini"));
    QCOMPARE(screen.model.rowCount(), 1);
    screen.model.apply_filter(CategoryFilter::all());
    // Looks the row up by its residue row, not by position, so the check of its position that
    // follows is meaningful.
    const QModelIndex claude = screen.model.index_of(*screen.model.residue_rows()[0]);
    QCOMPARE(claude.row(), 0); // back in its place
    QVERIFY(screen.view.isExpanded(claude));
    QVERIFY(screen.view.visualRect(screen.model.index(0, 0, claude)).isValid());
}

// The sample points avoid any text. bare_panel sits 4 px left of the size and 3 px below the panel
// top. badge_edge is 2 px inside the badge's left edge. children_panel is 3 px inside an entry
// line's panel.
void TestResultsView::appearance_colours() {
    Screen screen;
    QVERIFY(QTest::qWaitForWindowExposed(&screen.view));
    const QModelIndex row = screen.model.index(0, 0);
    screen.click(screen.row_geometry(row).expand_button.center());
    const ResultsDelegate::RowGeometry g = screen.row_geometry(row);
    const QPoint bare_panel{g.size.left() - 4, g.panel.top() + 3};
    const QPoint badge_edge{g.badge.left() + 2, g.badge.center().y()};
    const ResultsDelegate::LineGeometry line = screen.line_geometry(screen.model.index(1, 0, row));
    const QPoint children_panel{line.panel.left() + 3, line.panel.center().y()};

    // In both themes the row and child fills must match their pick(dark) colour, while the badge
    // keeps the category colour in either theme.
    for (const bool dark : {true, false}) {
        screen.view.set_dark(dark);
        QCOMPARE(screen.pixel(bare_panel), colours::ROW_FILL.pick(dark));
        QCOMPARE(screen.pixel(badge_edge), get_category_color("Claude"));
        QCOMPARE(screen.pixel(children_panel), colours::CHILDREN_FILL.pick(dark));
    }

    // The expand button takes its hover fill while the mouse is over it, and only then.
    const QPoint button_edge{g.expand_button.left() + 3, g.expand_button.center().y()};
    // This check and the hover checks below run after the loop has left the view in the light
    // theme, hence pick(false). Before any mouse move the button shows its plain fill, over it the
    // hover fill, and after moving to the path the plain fill again.
    QCOMPARE(screen.pixel(button_edge), colours::EXPAND_FILL.pick(false));
    QTest::mouseMove(screen.view.viewport(), g.expand_button.center());
    QCOMPARE(screen.pixel(button_edge), colours::EXPAND_HOVER.pick(false));
    QTest::mouseMove(screen.view.viewport(), g.path.center());
    QCOMPARE(screen.pixel(button_edge), colours::EXPAND_FILL.pick(false));
}

QTEST_MAIN(TestResultsView)
#include "test_results_view.moc"
