// The filter bar as the window builds it: bubbles, their widths and looks, and the placeholders.

#include "emoji_text.h"
#include "window_support.h"

#include <QLabel>
#include <QPushButton>

using namespace vazere;
using namespace vazere::test;

namespace {

// Copies the bar's std::vector of labels into a QStringList, so QCOMPARE can take list literals.
QStringList labels(VazereCleanerApp& window) {
    QStringList shown;
    for (const QString& label : filter_bar(window)->labels()) {
        shown << label;
    }
    return shown;
}

// Labels whose bubble is checked, in bar order. It dereferences bubble() for every label, so it is
// used only while the bar shows buttons.
QStringList selected(VazereCleanerApp& window) {
    QStringList chosen;
    for (const QString& label : filter_bar(window)->labels()) {
        if (bubble(window, label)->isChecked()) {
            chosen << label;
        }
    }
    return chosen;
}

} // namespace

class TestFilterBubbles : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void all_selected_at_start();
    void widths_data();
    void widths();
    void rebuilding_replaces_every_bubble_in_order();
    void an_empty_list_keeps_the_active_filter();
    void selection_sets_the_looks();
    void placeholders_do_nothing_when_clicked_data();
    void placeholders_do_nothing_when_clicked();
    void a_category_bubble_selects_itself();
};

void TestFilterBubbles::all_selected_at_start() {
    ShownWindow window;
    QCOMPARE(labels(*window), QStringList{QStringLiteral("All")});
    QCOMPARE(selected(*window), QStringList{QStringLiteral("All")});
    QCOMPARE(active_filter(*window), QStringLiteral("All"));
    QPushButton* all = bubble(*window, QStringLiteral("All"));
    // 70 by 28, the least width the widths table gives any label.
    QCOMPARE(all->size(), QSize(70, 28));
    QCOMPARE(all->parentWidget(), bubbles_container(*window));
    QCOMPARE(fill_colour(all), colours::PRIMARY);
}

void TestFilterBubbles::widths_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("width");

    // Least width for each label. Some labels, such as Scanning..., are shown as placeholders, and
    // those are measured the same way.
    const std::pair<const char16_t*, int> table[] = {
        {u"All", 70},         {u"Gemini", 70},       {u"Claude", 70},
        {u"IDE Agents", 80},  {u"No results", 80},   {u"Other Tools", 88},
        {u"Scanning...", 88}, {u"Node Modules", 96}, {u"Everything clean! ✨", 152},
    };
    for (const auto& [label, width] : table) {
        const QString text = QString::fromUtf16(label);
        // Each row is named after its label, so a failure names the label.
        QTest::addRow("%s", qPrintable(text)) << text << width;
    }
}

void TestFilterBubbles::widths() {
    QFETCH(QString, label);
    QFETCH(int, width);
    ShownWindow window;
    filter_bar(*window)->show_bubbles({label});
    // A placeholder is text drawn as a bubble, of the same measure.
    QWidget* made = bubble(*window, label);
    // bubble() gives null for a label drawn as placeholder text, so the placeholder widget is
    // measured instead.
    if (made == nullptr) {
        made = filter_bar(*window)->placeholder();
    }
    QVERIFY(made != nullptr);
    // Measured in the widget's own font.
    const int label_width = QFontMetrics(made->font()).horizontalAdvance(label);
    QCOMPARE(made->height(), 28);
    // The table's width is the least; a label that would come nearer than 10 to an end widens its
    // bubble, and only as much as that needs.
    QVERIFY2(label_width + 2 * 10 <= made->width(), qPrintable(QString::number(made->width())));
    // The larger of the table width and the label plus 10 on each side. A 60-wide label needs 80,
    // so a 70 entry becomes 80 while an 88 entry stays 88.
    QCOMPARE(made->width(), std::max(width, label_width + 2 * 10));
}

void TestFilterBubbles::rebuilding_replaces_every_bubble_in_order() {
    ShownWindow window;
    // QPointer turns null once the old bubble is deleted, so the checks below never touch a freed
    // widget.
    QPointer<QPushButton> old_all = bubble(*window, QStringLiteral("All"));
    const QStringList categories{QStringLiteral("All"), QStringLiteral("Gemini"),
                                 QStringLiteral("IDE Agents")};
    filter_bar(*window)->show_bubbles({categories.begin(), categories.end()});
    QCOMPARE(labels(*window), categories);
    QCOMPARE(selected(*window), QStringList{QStringLiteral("All")});
    // Just after the rebuild, the old bubble may still exist, waiting for deferred deletion, but
    // it is off the bar.
    QVERIFY(old_all.isNull() || old_all->parentWidget() == nullptr); // gone from the bar
    // QTRY_VERIFY spins the event loop until the deletion has run, up to its timeout.
    QTRY_VERIFY(old_all.isNull());

    // Left to right in the given order, 10 apart (5 on each side of every bubble).
    int right_edge = 0;
    for (const QString& label : categories) {
        QPushButton* button = bubble(*window, label);
        QVERIFY(button->isVisible());
        // Widths of 70, 70 and 80 give x 5, 85 and 165.
        QCOMPARE(button->x(), right_edge + (right_edge == 0 ? 5 : 10));
        right_edge = button->x() + button->width();
    }

    // A placeholder label replaces every button with text and becomes the active filter.
    filter_bar(*window)->show_bubbles({QStringLiteral("Scanning...")});
    QCOMPARE(labels(*window), QStringList{QStringLiteral("Scanning...")});
    QCOMPARE(active_filter(*window), QStringLiteral("Scanning..."));
    // Text now: no button is left in the bar.
    QVERIFY(bubbles_container(*window)->findChildren<QPushButton*>().isEmpty());
    QTRY_VERIFY(filter_bar(*window)->placeholder()->isVisible()); // a layout shows new widgets a moment later
}

void TestFilterBubbles::an_empty_list_keeps_the_active_filter() {
    ShownWindow window;
    filter_bar(*window)->show_bubbles({QStringLiteral("All"), QStringLiteral("Claude")});
    filter_bar(*window)->select(QStringLiteral("Claude"));
    // An empty list clears the bubbles but keeps the chosen filter.
    filter_bar(*window)->show_bubbles({});
    QVERIFY(filter_bar(*window)->labels().empty());
    QCOMPARE(active_filter(*window), QStringLiteral("Claude"));
}

void TestFilterBubbles::selection_sets_the_looks() {
    ShownWindow window;
    filter_bar(*window)->show_bubbles({QStringLiteral("All"), QStringLiteral("Gemini")});
    filter_bar(*window)->select(QStringLiteral("Gemini"));
    QCOMPARE(selected(*window), QStringList{QStringLiteral("Gemini")});
    QCOMPARE(fill_colour(bubble(*window, QStringLiteral("Gemini"))), colours::PRIMARY);
    QCOMPARE(text_colour(bubble(*window, QStringLiteral("Gemini"))), colours::ON_FILL_TEXT);
    // Not selected: no fill of its own, a neutral border, text of the appearance.
    QPushButton* all = bubble(*window, QStringLiteral("All"));
    // Alpha 0 is no fill of its own; the top edge is then read for the border.
    QCOMPARE(fill_colour(all).alpha(), 0);
    QCOMPARE(shown_colour(all, QPoint(all->width() / 2, 0)), colours::NEUTRAL_BORDER);
    // pick(true), since the window starts Dark and nothing here switches it.
    QCOMPARE(text_colour(all), colours::BUBBLE_TEXT.pick(true));

    filter_bar(*window)->select(QStringLiteral("Other Tools")); // no bubble of that name
    // select records the name as the filter even with no bubble for it, and then no bubble is
    // checked.
    QCOMPARE(active_filter(*window), QStringLiteral("Other Tools"));
    QVERIFY(selected(*window).isEmpty());
}

void TestFilterBubbles::placeholders_do_nothing_when_clicked_data() {
    QTest::addColumn<QString>("placeholder");
    QTest::addRow("scanning") << SCANNING_LABEL;
    QTest::addRow("no results") << NO_RESULTS_LABEL;
    QTest::addRow("everything clean") << EVERYTHING_CLEAN_LABEL;
}

void TestFilterBubbles::placeholders_do_nothing_when_clicked() {
    QFETCH(QString, placeholder);
    ShownWindow window;
    filter_bar(*window)->show_bubbles({placeholder});
    // Text, not a button: nothing to press, to check or to reach with Tab.
    QVERIFY(bubble(*window, placeholder) == nullptr);
    QLabel* shown = filter_bar(*window)->placeholder();
    QVERIFY(shown != nullptr);
    // The label shows placeholder_text(placeholder), while labels() still reports the raw label.
    QCOMPARE(shown->text(), placeholder_text(placeholder));
    QCOMPARE(filter_bar(*window)->labels(), std::vector<QString>{placeholder});
    // Clicking the text leaves the placeholder as the active filter.
    QTest::mouseClick(shown, Qt::LeftButton);
    QCOMPARE(active_filter(*window), placeholder);
}

void TestFilterBubbles::a_category_bubble_selects_itself() {
    ShownWindow window;
    filter_bar(*window)->show_bubbles({QStringLiteral("All"), QStringLiteral("Claude")});
    // A real click goes through the button's own handling, unlike the select() calls in the other
    // tests.
    QTest::mouseClick(bubble(*window, QStringLiteral("Claude")), Qt::LeftButton);
    QCOMPARE(active_filter(*window), QStringLiteral("Claude"));
    QCOMPARE(selected(*window), QStringList{QStringLiteral("Claude")});
    // Clicking back moves the check to the first bubble and off the second.
    QTest::mouseClick(bubble(*window, QStringLiteral("All")), Qt::LeftButton);
    QCOMPARE(selected(*window), QStringList{QStringLiteral("All")});
}

QTEST_MAIN(TestFilterBubbles)
#include "test_filter_bubbles.moc"
