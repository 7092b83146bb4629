// The tips carousel: paging both ways with wrap-around, the dots, and the border flash.

#include "window_support.h"

#include <QApplication>
#include <QFrame>
#include <QPushButton>
#include <QVBoxLayout>

using namespace vazere;
using namespace vazere::test;

namespace {

// Joins the text of each dot label in order, so with three tips and the second one shown the
// result is "○●○"; the filled dot marks the current index.
QString dots(VazereCleanerApp& window) {
    QString shown;
    for (QLabel* dot : tip_dots(window)) {
        shown += dot->text();
    }
    return shown;
}

// Reads the bubble's dynamic "border_width" property, which these tests expect to be 1 at rest and
// 3 while the border flashes after a turn.
int border_width(VazereCleanerApp& window) {
    return info_bubble(window)->property("border_width").toInt();
}

// The colour two pixels inside the bubble's left edge, half-way down: the border's colour while
// the border is 3 wide, the fill's while it is 1 wide.
QColor inside_left_edge(VazereCleanerApp& window) {
    return shown_colour(info_bubble(window), QPoint(2, info_bubble(window)->height() / 2));
}

// Stands in for the event loop's timers: actions wait until the test moves the clock past them.
class ManualClock {
public:
    // Swaps the window's deferred-call hook for one that records each action with its due time,
    // now_ plus the delay. For example, an action asked for at 100 with a 150 ms delay becomes due
    // at 250. The lambda keeps this clock's address, so the clock must outlive every call the
    // window makes to it.
    explicit ManualClock(VazereCleanerApp& window) {
        window.set_run_later([this](int milliseconds, std::function<void()> action) {
            pending_.push_back({now_ + milliseconds, std::move(action)});
        });
    }
    // Sets the clock and runs, in the order they were scheduled, each pending action due at or
    // before the new time. Later ones stay queued: at 149 an action due at 150 still waits.
    void advance_to(int milliseconds) {
        now_ = milliseconds;
        for (auto it = pending_.begin(); it != pending_.end();) {
            if (it->first <= now_) {
                // The action is moved out and erased before it runs, so pending() no longer counts
                // it once it has fired.
                auto action = std::move(it->second);
                it = pending_.erase(it);
                action();
            } else {
                ++it;
            }
        }
    }
    std::size_t pending() const { return pending_.size(); }

private:
    int now_ = 0;
    // Pairs of due time and action, kept in scheduling order.
    std::vector<std::pair<int, std::function<void()>>> pending_;
};

} // namespace

class TestTipsCarousel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void first_card_at_start();
    void paging_data();
    void paging();
    void border_flashes_for_150_ms();
    void two_turns_100_ms_apart();
    void a_long_text_wraps_and_the_bubble_grows();
};

void TestTipsCarousel::first_card_at_start() {
    ShownWindow window;
    QCOMPARE(info_bubble(*window)->tips().size(), std::size_t{3});
    QCOMPARE(info_bubble(*window)->current(), 0);
    QCOMPARE(info_title(*window)->text(), QStringLiteral("Delete Consequences"));
    QCOMPARE(info_text(*window)->text(),
             QStringLiteral(
                 "You will free up space, but might lose local chat histories and plugin configurations."));
    QCOMPARE(dots(*window), QStringLiteral("●○○"));
    QCOMPARE(border_width(*window), 1);
    QCOMPARE(info_previous(*window)->text(), QStringLiteral("❮"));
    QCOMPARE(info_next(*window)->text(), QStringLiteral("❯"));
}

// The tips wrap modulo their count of three. A "<" from index 0 lands on 2, and ">>>>" gives 4 mod
// 3 = 1.
void TestTipsCarousel::paging_data() {
    QTest::addColumn<QString>("presses"); // < for "❮", > for "❯"
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("dots");

    QTest::addRow("next") << QStringLiteral(">") << 1 << QStringLiteral("Usage Tips")
                          << QStringLiteral("○●○");
    QTest::addRow("previous wraps to the last")
        << QStringLiteral("<") << 2 << QStringLiteral("Pro Optimization") << QStringLiteral("○○●");
    QTest::addRow("next from the last wraps to the first")
        << QStringLiteral(">>>") << 0 << QStringLiteral("Delete Consequences") << QStringLiteral("●○○");
    QTest::addRow("three previous come back")
        << QStringLiteral("<<<") << 0 << QStringLiteral("Delete Consequences") << QStringLiteral("●○○");
    QTest::addRow("two previous") << QStringLiteral("<<") << 1 << QStringLiteral("Usage Tips")
                                  << QStringLiteral("○●○");
    QTest::addRow("there and back") << QStringLiteral("><") << 0 << QStringLiteral("Delete Consequences")
                                    << QStringLiteral("●○○");
    QTest::addRow("four next") << QStringLiteral(">>>>") << 1 << QStringLiteral("Usage Tips")
                               << QStringLiteral("○●○");
}

void TestTipsCarousel::paging() {
    QFETCH(QString, presses);
    QFETCH(int, index);
    QFETCH(QString, title);
    QFETCH(QString, dots);
    ShownWindow window;
    // Each '<' clicks the previous button and any other character clicks the next one, in string
    // order.
    for (const QChar press : presses) {
        QTest::mouseClick(press == u'<' ? info_previous(*window) : info_next(*window), Qt::LeftButton);
    }
    QCOMPARE(info_bubble(*window)->current(), index);
    QCOMPARE(info_title(*window)->text(), title);
    // The body is checked against the tip list's own entry for that index, so only the title and
    // the dots are pinned to literal values.
    QCOMPARE(info_text(*window)->text(), info_bubble(*window)->tips()[static_cast<std::size_t>(index)].text);
    QCOMPARE(::dots(*window), dots);
}

void TestTipsCarousel::border_flashes_for_150_ms() {
    ShownWindow window;
    // Before any turn, the border is 1 wide, so the pixel just inside the edge shows the panel's
    // fill.
    QCOMPARE(inside_left_edge(*window), colours::PANEL.pick(true));
    // Records the title's position before the flash, to check that the border growing from 1 to 3
    // does not shift the bubble's contents.
    const QPoint title_at = info_title(*window)->mapTo(info_bubble(*window), QPoint(0, 0));
    QTest::mouseClick(info_next(*window), Qt::LeftButton);
    QCOMPARE(border_width(*window), 3);
    QCOMPARE(inside_left_edge(*window), colours::PANEL_BORDER.pick(true));
    QApplication::processEvents(); // a relayout, if the flash caused one
    QCOMPARE(info_title(*window)->mapTo(info_bubble(*window), QPoint(0, 0)),
             title_at); // the text does not jump
    // Waits on the real timer, polling up to QTRY's default timeout, for the flash to end by
    // itself.
    QTRY_COMPARE(border_width(*window), 1);
    QCOMPARE(inside_left_edge(*window), colours::PANEL.pick(true));
}

void TestTipsCarousel::two_turns_100_ms_apart() {
    ShownWindow window;
    ManualClock clock(*window);
    // The first turn is scheduled at time 0, with its flash timer due at 150.
    info_bubble(*window)->turn(1);
    QCOMPARE(border_width(*window), 3);
    clock.advance_to(100);
    QCOMPARE(border_width(*window), 3);
    // The second turn is at 100, so its timer is due at 250.
    info_bubble(*window)->turn(1);
    QCOMPARE(clock.pending(), std::size_t{2}); // each turn has its own timer
    clock.advance_to(149);
    QCOMPARE(border_width(*window), 3);
    // The first timer resets the border even though the second turn was only 50 ms earlier. The
    // second timer at 250 then finds the width already 1.
    clock.advance_to(150); // the first turn's timer ends the flash of both
    QCOMPARE(border_width(*window), 1);
    clock.advance_to(250);
    QCOMPARE(border_width(*window), 1);
    QCOMPARE(clock.pending(), std::size_t{0});
    // Two turns of +1 from index 0 end on index 2.
    QCOMPARE(info_bubble(*window)->current(), 2);
}

void TestTipsCarousel::a_long_text_wraps_and_the_bubble_grows() {
    QString long_text;
    // Sixty copies of one word, with the trailing space trimmed, give a body far longer than any
    // built-in tip.
    for (int word = 0; word < 60; ++word) {
        long_text += QStringLiteral("optimization ");
    }
    // A copy of the built-in tips with only tip 1's text replaced, so that turning once shows the
    // long text.
    std::vector<Tip> tips = TipsCarousel::program_tips();
    tips[1].text = long_text.trimmed();
    QWidget holder;
    auto* layout = new QVBoxLayout(&holder);
    auto* carousel = new TipsCarousel(tips);
    layout->addWidget(carousel);
    // The stretch takes the spare height, so the carousel's height follows its own size hint
    // instead of filling the 600-pixel holder.
    layout->addStretch(1);
    holder.resize(900, 600);
    holder.show();
    QVERIFY(QTest::qWaitForWindowExposed(&holder));
    const int bubble_height = carousel->height();
    QLabel* text = info_text(holder);
    const int line_height = text->fontMetrics().lineSpacing();
    carousel->turn(1);
    // After turning to the long tip, the bubble must grow by more than two lines' worth of height;
    // the check retries while the relayout happens.
    QTRY_VERIFY(carousel->height() > bubble_height + 2 * line_height);
    // The text column stays at most 480 pixels wide and wraps instead of widening.
    QVERIFY(text->width() <= 480);
    // Sixty words in at most 480 pixels must take at least four lines.
    QVERIFY(text->height() >= 4 * line_height);
    QCOMPARE(text->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
}

QTEST_MAIN(TestTipsCarousel)
#include "test_tips_carousel.moc"
