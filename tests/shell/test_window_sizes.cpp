// Every size the window can take, from its least size up: no control over another or outside the
// window, every button with its whole label and its height, every label whole or shortened with
// "…", in both appearances and in the states that fill the window most.

#include "eliding_label.h"
#include "fixture_tree.h"
#include "footer.h"
#include "residue_row.h"
#include "toggle_switch.h"
#include "window_support.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QScreen>

using namespace vazere;
using namespace vazere::test;
using namespace Qt::StringLiterals;

namespace {

// Room a button's label keeps from the button's edges on each side, at the least.
constexpr int LABEL_ROOM = 4;

enum class State { start, results_and_log, busy_with_long_texts, everything_clean };

void fill(VazereCleanerApp& window, State state) {
    if (state == State::start) {
        return;
    }
    if (state == State::everything_clean) {
        // What the last row's removal leaves.
        filter_bar(window)->show_bubbles({EVERYTHING_CLEAN_LABEL});
        status_label(window)->setText(placeholder_text(EVERYTHING_CLEAN_LABEL));
        return;
    }
    filter_bar(window)->show_bubbles({QStringLiteral("All"), QStringLiteral("Gemini"),
                                      QStringLiteral("Claude"), QStringLiteral("IDE Agents"),
                                      QStringLiteral("Other Tools")});
    std::vector<ResidueRow> rows;
    for (const char* cat : {"Gemini", "Claude", "IDE Agents", "Other Tools"}) {
        ResidueRow row;
        row.category = cat;
        row.path = std::string("/home/someone/projects/a-long-project-name/and-deeper/") + cat;
        row.size_bytes = 1073731011; // "1023.99 MB"
        rows.push_back(row);
    }
    results_model(window)->set_rows(std::move(rows));
    scan_header_count(window)->setText(QStringLiteral("12345 items"));
    logs_switch(window)->click();
    if (state == State::busy_with_long_texts) {
        const QString long_path =
            QStringLiteral("/home/someone/a/very/long/path/that/goes/on/and/on/through/many/folders/"
                           "until/it/is/wider/than/any/window/could/show/.claude");
        progress_container(window)->show();
        progress_label(window)->setText(QStringLiteral("Cleaning 12 of 345: ") + long_path);
        path_display(window)->setText(QStringLiteral("Target: ") + long_path);
        status_label(window)->setText(QStringLiteral("Found 12345 items — 1023.99 GB"));
    }
}

bool is_control(QWidget* widget) {
    return qobject_cast<QAbstractButton*>(widget) != nullptr || qobject_cast<QLabel*>(widget) != nullptr ||
           qobject_cast<QComboBox*>(widget) != nullptr || qobject_cast<QProgressBar*>(widget) != nullptr ||
           qobject_cast<QPlainTextEdit*>(widget) != nullptr ||
           qobject_cast<QAbstractItemView*>(widget) != nullptr;
}

QString describe(QWidget* widget) {
    QString text;
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        text = button->text();
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        text = label->text();
    }
    return QStringLiteral("%1 %2 \"%3\"")
        .arg(QLatin1String(widget->metaObject()->className()), widget->objectName(), text.left(40));
}

// What is wrong with the window as it is laid out now; empty when nothing is.
QStringList layout_faults(QWidget* window) {
    QStringList faults;
    std::vector<std::pair<QWidget*, QRect>> controls;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisible() || !is_control(widget) || widget->window() != window) {
            continue;
        }
        // Parts of a control (a drop-down's list, a view's header) are the control's own business.
        bool inside_control = false;
        for (QWidget* up = widget->parentWidget(); up != nullptr && up != window; up = up->parentWidget()) {
            inside_control = inside_control || is_control(up);
        }
        if (inside_control) {
            continue;
        }
        const QRect rect(widget->mapTo(window, QPoint(0, 0)), widget->size());
        if (!window->rect().contains(rect)) {
            faults << describe(widget) + QStringLiteral(" lies outside the window");
        }
        if (widget->height() < widget->minimumHeight() || widget->width() < widget->minimumWidth()) {
            faults << describe(widget) + QStringLiteral(" is smaller than its least size");
        }
        const QFontMetrics metrics(widget->font());
        if (auto* button = qobject_cast<QPushButton*>(widget)) {
            if (metrics.horizontalAdvance(button->text()) + 2 * LABEL_ROOM > button->width()) {
                faults << describe(widget) + QStringLiteral(" cuts its label");
            }
        } else if (auto* other = qobject_cast<QAbstractButton*>(widget)) {
            if (other->width() < other->sizeHint().width()) {
                faults << describe(widget) + QStringLiteral(" cuts its label");
            }
        } else if (auto* eliding = qobject_cast<ElidingLabel*>(widget)) {
            if (eliding->elided() && !eliding->shown_text().contains(QChar(0x2026))) {
                faults << describe(widget) + QStringLiteral(" is cut without \"…\"");
            }
        } else if (auto* label = qobject_cast<QLabel*>(widget); label != nullptr && !label->wordWrap()) {
            if (label->pixmap().isNull() &&
                metrics.horizontalAdvance(label->text()) > label->contentsRect().width() + 1) {
                faults << describe(widget) + QStringLiteral(" cuts its text");
            }
        }
        controls.emplace_back(widget, rect);
    }
    for (std::size_t i = 0; i < controls.size(); ++i) {
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            const auto& [a, a_rect] = controls[i];
            const auto& [b, b_rect] = controls[j];
            if (a->isAncestorOf(b) || b->isAncestorOf(a)) {
                continue;
            }
            if (a_rect.intersects(b_rect)) {
                faults << describe(a) + QStringLiteral(" overlaps ") + describe(b);
            }
        }
    }
    return faults;
}

} // namespace

class TestWindowSizes : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void least_size_is_at_most_800_by_560();
    void every_control_whole_and_apart_data();
    void every_control_whole_and_apart();
    void a_cleaning_keeps_the_size();
    void the_longest_status_shows_whole_data();
    void the_longest_status_shows_whole();
    void the_window_fits_the_screen_data();
    void the_window_fits_the_screen();
};

void TestWindowSizes::least_size_is_at_most_800_by_560() {
    ShownWindow window;
    fill(*window, State::busy_with_long_texts);
    QTRY_VERIFY(window->minimumSize().isValid());
    QVERIFY2(window->minimumSize().width() <= 800 && window->minimumSize().height() <= 560,
             qPrintable(QStringLiteral("%1 x %2")
                            .arg(window->minimumSize().width())
                            .arg(window->minimumSize().height())));
    window->resize(800, 560);
    QTRY_COMPARE(window->size(), QSize(800, 560));
}

void TestWindowSizes::every_control_whole_and_apart_data() {
    QTest::addColumn<bool>("dark");
    QTest::addColumn<int>("state");
    QTest::addColumn<QSize>("size"); // empty: the window's least size
    const std::pair<const char*, State> states[] = {
        {"start", State::start},
        {"results and log", State::results_and_log},
        {"busy with long texts", State::busy_with_long_texts},
        {"everything clean", State::everything_clean},
    };
    for (const bool dark : {true, false}) {
        for (const auto& [state_name, state] : states) {
            for (const QSize size : {QSize(), QSize(800, 560), QSize(1100, 720), QSize(1920, 1080)}) {
                QTest::addRow("%s, %s, %s", dark ? "dark" : "light", state_name,
                              size.isEmpty()
                                  ? "least size"
                                  : qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height())))
                    << dark << static_cast<int>(state) << size;
            }
        }
    }
}

void TestWindowSizes::every_control_whole_and_apart() {
    QFETCH(bool, dark);
    QFETCH(int, state);
    QFETCH(QSize, size);
    ShownWindow window;
    Appearance::instance().set_mode(dark ? AppearanceMode::Dark : AppearanceMode::Light);
    fill(*window, static_cast<State>(state));
    QCoreApplication::sendPostedEvents(); // the layout takes in the new content
    const QSize wanted = size.isEmpty() ? window->minimumSize() : size;
    window->resize(wanted);
    QTRY_COMPARE(window->size(), wanted);
    QCoreApplication::sendPostedEvents();
    const QStringList faults = layout_faults(window.get());
    Appearance::instance().set_mode(AppearanceMode::Dark);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// The window keeps the size the user gave it through a cleaning and what it leaves.
void TestWindowSizes::a_cleaning_keeps_the_size() {
    TempDir tmp;
    make_file(tmp / ".claude/settings.json", 10);
    make_file(tmp / "work/.cursor/state", 10);
    ShownWindow window;
    window->resize(800, 560);
    QTRY_COMPARE(window->size(), QSize(800, 560));
    window->start_scan(tmp.path());
    QTRY_VERIFY(!scan_control(*window)->is_running());
    QTRY_COMPARE(window->size(), QSize(800, 560));
    clean_all_button(*window)->click();
    QTRY_VERIFY(!cleaning_control(*window)->is_running());
    QCoreApplication::sendPostedEvents();
    QCOMPARE(window->size(), QSize(800, 560));
}

void TestWindowSizes::the_longest_status_shows_whole_data() {
    QTest::addColumn<QSize>("size"); // empty: the window's least size
    QTest::addColumn<bool>("maker_shown");
    QTest::addRow("least size") << QSize() << false;
    QTest::addRow("800x560") << QSize(800, 560) << false;
    QTest::addRow("1100x720") << QSize(1100, 720) << true;
}

// The status after a cleaning that could not remove everything is the longest the program
// writes; the maker's name gives way to it rather than a word of it.
void TestWindowSizes::the_longest_status_shows_whole() {
    QFETCH(QSize, size);
    QFETCH(bool, maker_shown);
    ShownWindow window;
    const QSize wanted = size.isEmpty() ? window->minimumSize() : size;
    window->resize(wanted);
    QTRY_COMPARE(window->size(), wanted);
    part<Footer>(*window)->show_status(
        QStringLiteral("Removed 9999 items; 9999 could not be removed (see the activity log)."));
    QCoreApplication::sendPostedEvents();
    QTRY_VERIFY(!static_cast<ElidingLabel*>(status_label(*window))->elided());
    QVERIFY(path_display(*window)->isVisible());
    QCOMPARE(part<QLabel>(*window, "maker")->isVisible(), maker_shown);

    // A short status brings the maker back.
    part<Footer>(*window)->show_status(QStringLiteral("Ready to scan"));
    QCoreApplication::sendPostedEvents();
    QTRY_VERIFY(part<QLabel>(*window, "maker")->isVisible());
}

void TestWindowSizes::the_window_fits_the_screen_data() {
    // The screens of the offscreen platform's configuration; each frames a window with 2 pixels.
    QTest::addColumn<QString>("screen_name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("least_gives_way");
    QTest::addRow("larger than the window") << u"1920x1080"_s << QSize(1100, 720) << false;
    QTest::addRow("as large as the window") << u"1100x720"_s << QSize(1096, 716) << false;
    QTest::addRow("smaller than the window") << u"1024x600"_s << QSize(1020, 596) << false;
    QTest::addRow("smaller than its least size") << u"800x520"_s << QSize(796, 516) << true;
}

// The window opens within the screen's free area, frame included, and where that is less than its
// least size, gives way and lays itself out in what it has. Brought to a larger screen, it wants
// its least size again.
void TestWindowSizes::the_window_fits_the_screen() {
    QFETCH(QString, screen_name);
    QFETCH(QSize, size);
    QFETCH(bool, least_gives_way);
    QScreen* screen = nullptr;
    for (QScreen* candidate : QGuiApplication::screens()) {
        screen = candidate->name() == screen_name ? candidate : screen;
    }
    QVERIFY2(screen != nullptr, "the tests' screens are not configured");
    Appearance::instance().set_mode(AppearanceMode::Dark);
    // With the logo, whose height counts in the least size.
    VazereCleanerApp window(QStringLiteral(VAZERE_SOURCE_ASSETS));
    QVERIFY(window.has_logo());
    window.move(screen->availableGeometry().topLeft());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.screen(), screen);
    QTRY_COMPARE(window.size(), size);
    QVERIFY(screen->availableGeometry().contains(window.frameGeometry()));
    const QSize needed = window.minimumSizeHint();
    QCOMPARE(needed.height() > size.height(), least_gives_way);
    QCOMPARE(window.minimumSize(), least_gives_way ? QSize(needed.width(), size.height()) : needed);

    fill(window, State::busy_with_long_texts);
    // Laid out anew, level by level, as the events of the new content come.
    QTRY_VERIFY2(layout_faults(&window).isEmpty(),
                 qPrintable(layout_faults(&window).join(QLatin1Char('\n'))));
    QCOMPARE(window.size(), size);

    window.move(QGuiApplication::primaryScreen()->availableGeometry().topLeft());
    QTRY_COMPARE(window.screen(), QGuiApplication::primaryScreen());
    QTRY_COMPARE(window.minimumSize(), window.minimumSizeHint());
}

QTEST_MAIN(TestWindowSizes)
#include "test_window_sizes.moc"
