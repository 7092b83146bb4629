// The tips carousel: paging both ways with wrap-around, the dots, and the border flash.

#include "window_support.h"

#include <QApplication>
#include <QFrame>
#include <QPushButton>

using namespace vazere;
using namespace vazere::test;

namespace {

QString dots(VazereCleanerApp& window) {
    QString shown;
    for (QLabel* dot : window.dots_labels) {
        shown += dot->text();
    }
    return shown;
}

int border_width(VazereCleanerApp& window) {
    return window.info_bubble->property("border_width").toInt();
}

// The colour two pixels inside the bubble's left edge, half-way down: the border's colour while
// the border is 3 wide, the fill's while it is 1 wide.
QColor inside_left_edge(VazereCleanerApp& window) {
    return shown_colour(window.info_bubble, QPoint(2, window.info_bubble->height() / 2));
}

// Stands in for the event loop's timers: actions wait until the test moves the clock past them.
class ManualClock {
public:
    explicit ManualClock(VazereCleanerApp& window) {
        window.run_later = [this](int milliseconds, std::function<void()> action) {
            pending_.push_back({now_ + milliseconds, std::move(action)});
        };
    }
    void advance_to(int milliseconds) {
        now_ = milliseconds;
        for (auto it = pending_.begin(); it != pending_.end();) {
            if (it->first <= now_) {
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
    QCOMPARE(window->info_states.size(), std::size_t{3});
    QCOMPARE(window->current_info_index, 0);
    QCOMPARE(window->info_title->text(), QStringLiteral("Delete Consequences"));
    QCOMPARE(window->info_text->text(),
             QStringLiteral(
                 "You will free up space, but might lose local chat histories and plugin configurations."));
    QCOMPARE(dots(*window), QStringLiteral("●○○"));
    QCOMPARE(border_width(*window), 1);
    QCOMPARE(window->info_previous->text(), QStringLiteral("❮"));
    QCOMPARE(window->info_next->text(), QStringLiteral("❯"));
}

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
    for (const QChar press : presses) {
        QTest::mouseClick(press == u'<' ? window->info_previous : window->info_next, Qt::LeftButton);
    }
    QCOMPARE(window->current_info_index, index);
    QCOMPARE(window->info_title->text(), title);
    QCOMPARE(window->info_text->text(), window->info_states[static_cast<std::size_t>(index)].text);
    QCOMPARE(::dots(*window), dots);
}

void TestTipsCarousel::border_flashes_for_150_ms() {
    ShownWindow window;
    QCOMPARE(inside_left_edge(*window), colours::PANEL.pick(true));
    const QPoint title_at = window->info_title->mapTo(window->info_bubble, QPoint(0, 0));
    QTest::mouseClick(window->info_next, Qt::LeftButton);
    QCOMPARE(border_width(*window), 3);
    QCOMPARE(inside_left_edge(*window), colours::PANEL_BORDER.pick(true));
    QApplication::processEvents(); // a relayout, if the flash caused one
    QCOMPARE(window->info_title->mapTo(window->info_bubble, QPoint(0, 0)),
             title_at); // the text does not jump
    QTRY_COMPARE(border_width(*window), 1);
    QCOMPARE(inside_left_edge(*window), colours::PANEL.pick(true));
}

void TestTipsCarousel::two_turns_100_ms_apart() {
    ShownWindow window;
    ManualClock clock(*window);
    window->navigate_slider(1);
    QCOMPARE(border_width(*window), 3);
    clock.advance_to(100);
    QCOMPARE(border_width(*window), 3);
    window->navigate_slider(1);
    QCOMPARE(clock.pending(), std::size_t{2}); // each turn has its own timer
    clock.advance_to(149);
    QCOMPARE(border_width(*window), 3);
    clock.advance_to(150); // the first turn's timer ends the flash of both
    QCOMPARE(border_width(*window), 1);
    clock.advance_to(250);
    QCOMPARE(border_width(*window), 1);
    QCOMPARE(clock.pending(), std::size_t{0});
    QCOMPARE(window->current_info_index, 2);
}

void TestTipsCarousel::a_long_text_wraps_and_the_bubble_grows() {
    ShownWindow window;
    const int bubble_height = window->info_bubble->height();
    const int line_height = window->info_text->fontMetrics().lineSpacing();
    QString long_text;
    for (int word = 0; word < 60; ++word) {
        long_text += QStringLiteral("optimization ");
    }
    window->info_states[1].text = long_text.trimmed();
    window->navigate_slider(1);
    QTRY_VERIFY(window->info_bubble->height() > bubble_height + 2 * line_height);
    QVERIFY(window->info_text->width() <= 480);
    QVERIFY(window->info_text->height() >= 4 * line_height);
    QCOMPARE(window->info_text->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
}

QTEST_MAIN(TestTipsCarousel)
#include "test_tips_carousel.moc"
