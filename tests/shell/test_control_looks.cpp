// Looks that tell a control's state: a selected bubble under the pointer, a scope button's hover, a
// disabled clean button, and rows against the results list, in both appearances.

#include "residue_row.h"
#include "results_model.h"
#include "results_view.h"
#include "window_support.h"

#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>
#include <cmath>

using namespace vazere;
using namespace vazere::test;
using colours::ColourPair;

namespace {

// The fill `button` shows with the pointer over it: the button drawn by its style as it is
// drawn under the pointer, read just inside its left edge.
QColor hovered_fill(QPushButton* button) {
    // Draws the button off screen rather than moving the mouse, so the hovered look does not
    // depend on where the real pointer is.
    QStyleOptionButton option;
    option.initFrom(button);
    // The hover flag. State_On is added for checked buttons, so a selected bubble is drawn both
    // selected and hovered.
    option.state |= QStyle::State_MouseOver;
    if (button->isChecked()) {
        option.state |= QStyle::State_On;
    }
    option.text = button->text();
    // Starts fully transparent, so any pixel the style leaves unpainted reads as alpha 0.
    QImage image(button->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    button->style()->drawControl(QStyle::CE_PushButton, &option, &painter, button);
    painter.end();
    // x 5 is just inside the left edge and y is the middle row: 14 on a 28-high bubble.
    return image.pixelColor(5, button->height() / 2);
}

// Each channel is linearised, then the three are weighted 0.2126, 0.7152 and 0.0722. Black gives 0
// and white gives 1.
double luminance(const QColor& colour) {
    const auto linear = [](double channel) {
        // Channels at or below 0.04045 are scaled linearly, and those above follow the 2.4 power
        // curve: 0.5 becomes about 0.214.
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

// Runs from 1 for equal luminance to 21 for black against white, since (1 + 0.05) / (0 + 0.05) =
// 21. The order of the arguments does not matter.
double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Appearance of one data row: dark or light.
void add_appearances() {
    // A test whose _data slot calls this runs twice, once per appearance, and reads the row with
    // QFETCH(bool, dark).
    QTest::addColumn<bool>("dark");
    QTest::addRow("dark") << true;
    QTest::addRow("light") << false;
}

// Sets the appearance for one test and restores Dark when it goes out of scope. A failing QCOMPARE
// returns early, and the next test still starts in Dark.
class Appearing {
public:
    explicit Appearing(bool dark) {
        Appearance::instance().set_mode(dark ? AppearanceMode::Dark : AppearanceMode::Light);
    }
    ~Appearing() { Appearance::instance().set_mode(AppearanceMode::Dark); }
};

} // namespace

class TestControlLooks : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void selected_bubble_keeps_its_fill_under_the_pointer_data() { add_appearances(); }
    void selected_bubble_keeps_its_fill_under_the_pointer();
    void scope_hover_is_not_the_selected_fill_data() { add_appearances(); }
    void scope_hover_is_not_the_selected_fill();
    void disabled_clean_buttons_look_dimmed_data() { add_appearances(); }
    void disabled_clean_buttons_look_dimmed();
    void rows_stand_out_from_the_results_list_data() { add_appearances(); }
    void rows_stand_out_from_the_results_list();
    // No _data slot, so it runs once, in the appearance current at the time: Dark, as each
    // Appearing restores it.
    void sparkle_is_as_tall_as_the_letters_beside_it();
};

void TestControlLooks::selected_bubble_keeps_its_fill_under_the_pointer() {
    QFETCH(bool, dark);
    ShownWindow window;
    // Made after the window, so it is destroyed first and restores Dark while the window still
    // exists.
    Appearing appearing(dark);
    filter_bar(*window)->show_bubbles({QStringLiteral("All"), QStringLiteral("Gemini")});
    QPushButton* all = bubble(*window, QStringLiteral("All"));
    QPushButton* gemini = bubble(*window, QStringLiteral("Gemini"));

    // The selected first bubble keeps the selected fill when hovered, while the other shows the
    // appearance's hover colour.
    QCOMPARE(hovered_fill(all), colours::PRIMARY);
    QCOMPARE(hovered_fill(gemini), colours::BUBBLE_HOVER.pick(dark));

    // Clicked, it is selected under the pointer at once.
    QTest::mouseClick(gemini, Qt::LeftButton);
    // The click checks the second bubble, and the style draws it selected at once. The first
    // bubble now shows the hover colour.
    QCOMPARE(hovered_fill(gemini), colours::PRIMARY);
    QCOMPARE(hovered_fill(all), colours::BUBBLE_HOVER.pick(dark));
}

void TestControlLooks::scope_hover_is_not_the_selected_fill() {
    QFETCH(bool, dark);
    ShownWindow window;
    Appearing appearing(dark);
    const QColor hovered = hovered_fill(system_btn(*window));
    QCOMPARE(hovered, colours::SCOPE_HOVER.pick(dark));
    // Told apart at a glance: not two shades of the same blue.
    const double distance =
        std::hypot(hovered.red() - colours::PRIMARY.red(), hovered.green() - colours::PRIMARY.green(),
                   hovered.blue() - colours::PRIMARY.blue());
    // The straight-line RGB distance, with each channel 0 to 255. A shift of 37 in all three
    // channels just passes: the square root of 3 times 37 squared is about 64.1.
    QVERIFY2(distance >= 64, qPrintable(hovered.name()));
}

void TestControlLooks::disabled_clean_buttons_look_dimmed() {
    QFETCH(bool, dark);
    ShownWindow window;
    Appearing appearing(dark);
    const QColor sidebar = colours::PANEL.pick(dark);
    // The disabled fill is read first; then the same widget is enabled to read its enabled fill.
    QVERIFY(!clean_selected_button(*window)->isEnabled());
    const QColor disabled = fill_colour(clean_selected_button(*window));
    clean_selected_button(*window)->setEnabled(true);
    const QColor enabled = fill_colour(clean_selected_button(*window));
    QCOMPARE(enabled, colours::CLEAN_SELECTED);
    // dimmed is given the sidebar colour here, so the expected disabled fill depends on the
    // appearance.
    QCOMPARE(disabled, colours::dimmed(colours::CLEAN_SELECTED, sidebar));
    // Nearer the sidebar than the enabled fill is: it recedes instead of inviting a click.
    QVERIFY(contrast(disabled, sidebar) < contrast(enabled, sidebar) * 0.8);

    // Clean All's starting state is not assumed: it is disabled here explicitly, and its text, not
    // its fill, is compared.
    clean_all_button(*window)->setEnabled(false);
    const QColor clean_all_disabled = text_colour(clean_all_button(*window));
    clean_all_button(*window)->setEnabled(true);
    // The text only has to contrast less than when enabled, with no 0.8 margin as for the fill
    // above.
    QVERIFY(contrast(clean_all_disabled, sidebar) <
            contrast(text_colour(clean_all_button(*window)), sidebar));
}

void TestControlLooks::rows_stand_out_from_the_results_list() {
    QFETCH(bool, dark);
    ShownWindow window;
    Appearing appearing(dark);
    // Two rows that differ only in path, so the list holds more than one item.
    ResidueRow first;
    first.category = "Claude";
    first.path = "/home/u/.claude";
    first.size_bytes = 1024;
    ResidueRow second = first;
    second.path = "/home/u/work/.claude";
    std::vector<ResidueRow> rows;
    rows.push_back(first);
    rows.push_back(second);
    results_model(*window)->set_rows(std::move(rows));

    QWidget* viewport = results_view(*window)->viewport();
    // visualRect gives viewport coordinates, matching the viewport the colours are read from.
    const QRect item = results_view(*window)->visualRect(results_model(*window)->index(0, 0));
    QVERIFY(item.isValid());
    // 7 in from the row's left edge, at its vertical middle.
    const QColor row_fill = shown_colour(viewport, {item.left() + 7, item.center().y()});
    // Read 20 plus two row heights below the first row's bottom. For a row from y 0 to 39 it reads
    // y 139, past where a second row of the same height ends.
    const QColor list_fill =
        shown_colour(viewport, {item.center().x(), item.bottom() + 20 + 2 * item.height()});
    QCOMPARE(row_fill, colours::ROW_FILL.pick(dark));
    QCOMPARE(list_fill, colours::RESULTS_PANEL.pick(dark));
    // A low bar: the row only has to be told from the list. Luminance 0.1 on 0.05 gives 0.15 /
    // 0.10 = 1.5.
    QVERIFY2(contrast(row_fill, list_fill) >= 1.2,
             qPrintable(QStringLiteral("%1 on %2").arg(row_fill.name(), list_fill.name())));
}

void TestControlLooks::sparkle_is_as_tall_as_the_letters_beside_it() {
    ShownWindow window;
    filter_bar(*window)->show_bubbles({EVERYTHING_CLEAN_LABEL});
    QWidget* clean = filter_bar(*window)->placeholder();
    // grab() renders the widget as it is drawn, so the pixels are the ones the style painted.
    const QImage image = clean->grab().toImage();
    // White letters and a yellow sparkle on the selected blue fill.
    QRect letters;
    QRect sparkle;
    // Skips a 3-pixel margin on each side, so pixels at the bubble's edge count toward neither
    // box.
    for (int y = 3; y < image.height() - 3; ++y) {
        for (int x = 3; x < image.width() - 3; ++x) {
            const QColor colour = image.pixelColor(x, y);
            // Near-white pixels widen the letters box. Strong red and green with little blue widen
            // the sparkle box. Other pixels, such as the fill, are ignored. OR-ing a 1 by 1 rect
            // into an empty QRect gives that rect.
            if (colour.red() > 200 && colour.green() > 200 && colour.blue() > 200) {
                letters |= QRect(x, y, 1, 1);
            } else if (colour.red() > 170 && colour.green() > 120 && colour.blue() < 110) {
                sparkle |= QRect(x, y, 1, 1);
            }
        }
    }
    // A box that found no pixel stays invalid.
    QVERIFY(letters.isValid() && sparkle.isValid());
    // Allows one pixel of overlap: the sparkle may start at letters.right() - 1.
    QVERIFY(sparkle.left() > letters.right() - 2); // after the words
    // The sparkle may be one pixel shorter than the letters.
    QVERIFY2(sparkle.height() >= letters.height() - 1,
             qPrintable(
                 QStringLiteral("sparkle %1 high, letters %2").arg(sparkle.height()).arg(letters.height())));
    // Widening the box by 2 on each side requires a 2-pixel gap from each end of the bubble.
    QVERIFY(clean->rect().contains(sparkle.adjusted(-2, 0, 2, 0))); // whole, inside the bubble
}

QTEST_MAIN(TestControlLooks)
#include "test_control_looks.moc"
