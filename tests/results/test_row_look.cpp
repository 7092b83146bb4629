// How rows and entry lines draw what they hold: an expand mark that can be read and sits centred in
// its button, entry icons as tall as their names, and the whole path in a tooltip where a row's or
// an entry's path is shortened.

#include "fonts.h"
#include "results_delegate.h"
#include "results_support.h"

#include <QHelpEvent>
#include <QImage>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolTip>

using namespace vazere;
using namespace vazere::test;

namespace {

// The box around the pixels of `area` in `image` that differ clearly from the colour at its
// top left corner: the ink drawn on the area's fill.
QRect ink_box(const QImage& image, const QRect& area) {
    const QColor fill = image.pixelColor(area.topLeft());
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            const int distance = std::abs(colour.red() - fill.red()) +
                                 std::abs(colour.green() - fill.green()) +
                                 std::abs(colour.blue() - fill.blue());
            if (distance > 96) {
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    return box;
}

QImage grab_viewport(ResultsView& view) {
    return view.viewport()->grab().toImage();
}

} // namespace

class TestRowLook : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void expand_mark_is_legible_and_centred_data();
    void expand_mark_is_legible_and_centred();
    void entry_icons_are_as_tall_as_their_names();
    void shortened_paths_show_whole_in_a_tooltip_data();
    void shortened_paths_show_whole_in_a_tooltip();
    void tooltips_wrap_at_a_readable_width_data();
    void tooltips_wrap_at_a_readable_width();
    void badges_of_every_category_take_one_width();
};

void TestRowLook::expand_mark_is_legible_and_centred_data() {
    QTest::addColumn<bool>("dark");
    QTest::addColumn<bool>("expanded");
    QTest::addRow("dark, collapsed") << true << false;
    QTest::addRow("dark, expanded") << true << true;
    QTest::addRow("light, collapsed") << false << false;
    QTest::addRow("light, expanded") << false << true;
}

void TestRowLook::expand_mark_is_legible_and_centred() {
    QFETCH(bool, dark);
    QFETCH(bool, expanded);
    ListOnScreen list(1024, 0);
    list.view.set_dark(dark);
    const QModelIndex row = list.model.index(0, 0);
    if (expanded) {
        list.model.toggle_expand(row);
    }
    QTRY_COMPARE(row.data(ResultsModel::ExpandedRole).toBool(), expanded);
    const QRect button =
        list.view.results_delegate()->row_geometry(list.view.visualRect(row), row).expand_button;
    // Inside the rounded corners, so that only the mark differs from the fill.
    const QRect inner = button.adjusted(4, 4, -4, -4);
    const QRect mark = ink_box(grab_viewport(list.view), inner);
    QVERIFY(mark.isValid());
    // A chevron whose long side reads at a glance, pointing right or down.
    const int long_side = expanded ? mark.width() : mark.height();
    const int short_side = expanded ? mark.height() : mark.width();
    QVERIFY2(long_side >= 9 && short_side >= 5,
             qPrintable(QStringLiteral("%1 x %2").arg(mark.width()).arg(mark.height())));
    QVERIFY(long_side > short_side);
    const QPointF offset = QRectF(mark).center() - QRectF(button).center();
    QVERIFY2(std::abs(offset.x()) <= 1.0 && std::abs(offset.y()) <= 1.0,
             qPrintable(QStringLiteral("off centre by %1, %2").arg(offset.x()).arg(offset.y())));
}

void TestRowLook::entry_icons_are_as_tall_as_their_names() {
    ListOnScreen list(1024, 0);
    const QModelIndex row = list.model.index(0, 0);
    list.model.toggle_expand(row);
    QTRY_VERIFY(list.model.rowCount(row) > 0);
    const QModelIndex line = list.model.index(0, 0, row); // "projects", a folder
    QCOMPARE(line.data(ResultsModel::EntryIconRole).toString(), QStringLiteral("📁"));
    const QRect label = list.view.results_delegate()->line_geometry(list.view.visualRect(line), line).label;
    const QImage image = grab_viewport(list.view);
    // The icon, then the name "projects" with its ascender (t) and descender (p, j).
    const QRect icon = ink_box(image, QRect(label.left(), label.top(), 18, label.height()));
    const QRect name = ink_box(image, QRect(label.left() + 20, label.top(), 60, label.height()));
    QVERIFY(icon.isValid() && name.isValid());
    QVERIFY2(icon.height() >= name.height() - 1,
             qPrintable(QStringLiteral("icon %1 high, name %2").arg(icon.height()).arg(name.height())));
    QVERIFY(icon.height() <= name.height() + 3);
    QVERIFY(std::abs(QRectF(icon).center().y() - QRectF(name).center().y()) <= 2.0);
}

void TestRowLook::shortened_paths_show_whole_in_a_tooltip_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("shortened");
    QTest::addRow("wide enough") << 1400 << false;
    QTest::addRow("too narrow") << 420 << true;
}

void TestRowLook::shortened_paths_show_whole_in_a_tooltip() {
    QFETCH(int, width);
    QFETCH(bool, shortened);
    TempDir tmp;
    const std::string deep = tmp / "a-project-with-a-long-name/and\ta-tab/.claude";
    make_dirs(deep + "/a-folder-whose-name-is-long-enough-to-be-shortened-in-a-narrow-list");
    ModelListingAtOnce model;
    model.set_rows({row_of("Claude", deep)});
    ResultsView view;
    view.setModel(&model);
    view.resize(width, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QModelIndex row = model.index(0, 0);
    model.toggle_expand(row);
    QTRY_COMPARE(model.rowCount(row), 1);

    // One tooltip: the whole path when it is shortened, then, for a row, what it tells of its find.
    const QString facts = row.data(Qt::ToolTipRole).toString();
    QVERIFY(facts.startsWith(QStringLiteral("Frees ")));
    QVERIFY(model.index(0, 0, row).data(Qt::ToolTipRole).toString().isEmpty());
    for (const QModelIndex& index : {row, model.index(0, 0, row)}) {
        const QString whole = index.data(ResultsModel::PathTextRole).toString();
        QVERIFY(whole.contains(QStringLiteral("and\\ta-tab"))); // escaped as everywhere else
        const QString own_facts = index == row ? facts : QString();
        const QString expected = shortened && !own_facts.isEmpty() ? whole + QLatin1Char('\n') + own_facts
                                 : shortened                       ? whole
                                                                   : own_facts;
        QCOMPARE(view.tooltip_for(index), expected);
        if (!expected.isEmpty()) {
            const QPoint point = view.visualRect(index).center();
            QHelpEvent help(QEvent::ToolTip, point, view.viewport()->mapToGlobal(point));
            QCoreApplication::sendEvent(view.viewport(), &help);
            QTRY_COMPARE(QToolTip::text(), ResultsView::tooltip_markup(expected, QToolTip::font()));
            QToolTip::hideText();
        }
    }
}

void TestRowLook::tooltips_wrap_at_a_readable_width_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("wraps");
    QTest::addRow("short lines stay whole")
        << QStringLiteral(
               "Frees 4.0 KB on disk \u00B7 1 file \u00B7 last changed just now\nA tool's settings "
               "folder in your home.")
        << false;
    QTest::addRow("a long path wraps")
        << QStringLiteral("/home/u/") + QStringLiteral("a-folder-with-a-long-name/").repeated(8) +
               QStringLiteral(".claude\nFrees 4.0 KB on disk")
        << true;
    QTest::addRow("markup in a name stands as text")
        << QStringLiteral("/srv/<b>x</b> &amp; y/.claude\nFrees 4.0 KB on disk") << false;
}

// The tip's lines stay apart and read as given, a line longer than about 80 characters wraps
// instead of widening the tip past the screen, and shorter ones are not broken.
void TestRowLook::tooltips_wrap_at_a_readable_width() {
    QFETCH(QString, text);
    QFETCH(bool, wraps);
    const QFont font = QToolTip::font();
    QTextDocument document;
    document.setDefaultFont(font);
    document.setHtml(ResultsView::tooltip_markup(text, font));
    document.setTextWidth(4000);          // as wide as any screen: only the markup itself may wrap a line
    QVERIFY(document.size().width() > 0); // laid out
    QCOMPARE(document.toPlainText().trimmed(), text);
    const qreal widest_allowed = QFontMetrics(font).averageCharWidth() * 80;
    int shown_lines = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        for (int i = 0; !block.text().isEmpty() && i < layout->lineCount(); ++i) {
            QVERIFY(layout->lineAt(i).naturalTextWidth() <= widest_allowed);
            ++shown_lines;
        }
    }
    const int lines = static_cast<int>(text.count(QLatin1Char('\n'))) + 1;
    if (wraps) {
        QVERIFY(shown_lines > lines);
    } else {
        QCOMPARE(shown_lines, lines);
    }
}

// Sizes and paths line up from one category to the next: the badge column is as wide as the
// widest category's badge, whatever the rows shown.
void TestRowLook::badges_of_every_category_take_one_width() {
    ModelListingAtOnce model;
    std::vector<ResidueRow> rows;
    for (const char* category : {"Gemini", "Claude", "Node Modules"}) {
        rows.push_back(row_of(category, std::string("/p/") + category, 1024));
    }
    model.set_rows(std::move(rows));
    ResultsView view;
    view.setModel(&model);
    view.resize(900, 400);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const auto geometry = [&](int row) {
        const QModelIndex index = model.index(row, 0);
        return view.results_delegate()->row_geometry(view.visualRect(index), index);
    };
    for (int row = 1; row < 3; ++row) {
        QCOMPARE(geometry(row).badge.width(), geometry(0).badge.width());
        QCOMPARE(geometry(row).size.left(), geometry(0).size.left());
        QCOMPARE(geometry(row).path.left(), geometry(0).path.left());
    }
}

QTEST_MAIN(TestRowLook)
#include "test_row_look.moc"
