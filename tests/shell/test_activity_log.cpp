// The activity log: its first line, appends in order whether shown or not, read-only for the user,
// and the switch that shows and hides it without touching its content.

#include "toggle_switch.h"
#include "window_support.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>

using namespace vazere;
using namespace vazere::test;

// Each test opens a new ShownWindow and reaches the log box and its switch through the
// window_support helpers.
class TestActivityLog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void starts_hidden_with_its_first_line();
    void lines_logged_while_hidden_are_there_when_shown();
    void lines_are_taken_exactly();
    void the_user_cannot_edit_it();
    void switch_off_and_on_keeps_the_content();
    void the_log_follows_its_switch();
    void keeps_its_end_in_view();
    void shows_its_newest_line_when_shown_data();
    void shows_its_newest_line_when_shown();
    void showing_it_takes_height_from_the_results();
};

void TestActivityLog::starts_hidden_with_its_first_line() {
    ShownWindow window;
    QCOMPARE(log_textbox(*window)->toPlainText(), QStringLiteral("--- Activity Log ---"));
    QVERIFY(log_textbox(*window)->isHidden());
    QVERIFY(log_textbox(*window)->isReadOnly());
    QVERIFY(!logs_switch(*window)->isChecked());
    QVERIFY(!logs_switch(*window)->isChecked());
}

void TestActivityLog::lines_logged_while_hidden_are_there_when_shown() {
    ShownWindow window;
    log_textbox(*window)->append(QStringLiteral("first"));
    log_textbox(*window)->append(QStringLiteral("second"));
    QVERIFY(log_textbox(*window)->isHidden());

    // The switch gets a real mouse click, not a direct call, so its own click handling is what
    // shows the box.
    QTest::mouseClick(logs_switch(*window), Qt::LeftButton);
    QVERIFY(logs_switch(*window)->isChecked());
    QVERIFY(log_textbox(*window)->isVisible());
    QCOMPARE(log_textbox(*window)->toPlainText(), QStringLiteral("--- Activity Log ---\nfirst\nsecond"));
}

void TestActivityLog::lines_are_taken_exactly() {
    ShownWindow window;
    // An empty string still adds an empty line. An embedded newline splits one append into two
    // lines, and the tags in the third line stay as plain characters.
    log_textbox(*window)->append(QString());
    log_textbox(*window)->append(QStringLiteral("two\nlines"));
    log_textbox(*window)->append(QStringLiteral("<b>not bold</b>"));
    QCOMPARE(log_textbox(*window)->toPlainText(),
             QStringLiteral("--- Activity Log ---\n\ntwo\nlines\n<b>not bold</b>"));
}

void TestActivityLog::the_user_cannot_edit_it() {
    ShownWindow window;
    logs_switch(*window)->click();
    log_textbox(*window)->append(QStringLiteral("kept"));
    const QString before = log_textbox(*window)->toPlainText();
    QVERIFY(log_textbox(*window)->isReadOnly());

    // Focus goes to the box first so that the key events below reach it. They cover typing,
    // deleting, a new line, select-all then delete, cut, paste and undo.
    log_textbox(*window)->setFocus();
    QTest::keyClicks(log_textbox(*window), QStringLiteral("typed"));
    QTest::keyClick(log_textbox(*window), Qt::Key_Backspace);
    QTest::keyClick(log_textbox(*window), Qt::Key_Return);
    QTest::keyClick(log_textbox(*window), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(log_textbox(*window), Qt::Key_Delete);
    QTest::keyClick(log_textbox(*window), Qt::Key_X, Qt::ControlModifier);
    // The clipboard is given text so that the paste has something it could insert.
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
    QTest::keyClick(log_textbox(*window), Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(log_textbox(*window), Qt::Key_Z, Qt::ControlModifier);

    QCOMPARE(log_textbox(*window)->toPlainText(), before);
    QVERIFY(log_textbox(*window)->isReadOnly());
}

void TestActivityLog::switch_off_and_on_keeps_the_content() {
    ShownWindow window;
    log_textbox(*window)->append(QStringLiteral("a line"));
    const QString content = log_textbox(*window)->toPlainText();
    for (int flip = 0; flip < 3; ++flip) {
        QTest::mouseClick(logs_switch(*window), Qt::LeftButton);
        // Flips 0 and 2 turn the log on and flip 1 turns it off. The content stays equal to what
        // was logged before any flip.
        QCOMPARE(logs_switch(*window)->isChecked(), flip % 2 == 0);
        QCOMPARE(log_textbox(*window)->isVisible(), flip % 2 == 0);
        QCOMPARE(log_textbox(*window)->toPlainText(), content);
    }
}

void TestActivityLog::the_log_follows_its_switch() {
    ShownWindow window;
    show_logs(*window, true);
    QVERIFY(log_textbox(*window)->isVisible());
    show_logs(*window, false);
    QVERIFY(log_textbox(*window)->isHidden());
}

void TestActivityLog::keeps_its_end_in_view() {
    ShownWindow window;
    logs_switch(*window)->click();
    QScrollBar* scroll = log_textbox(*window)->verticalScrollBar();
    // The box is scrolled to the top first. Ending at the maximum then shows that appending moves
    // the view to the end, not that the view started there.
    scroll->setValue(0);
    for (int line = 0; line < 60; ++line) {
        log_textbox(*window)->append(QStringLiteral("line %1").arg(line));
    }
    // Sixty lines overflow the box, so there is a range to scroll through.
    QVERIFY(scroll->maximum() > 0);
    QCOMPARE(scroll->value(), scroll->maximum());
}

namespace {

// Whether the line `block` of the box lies wholly in its visible part.
bool line_in_view(QPlainTextEdit* box, int block) {
    // The cursor sits at the start of the block. The line counts as in view only if the cursor
    // rectangle fits wholly inside the viewport.
    QTextCursor cursor(box->document()->findBlockByNumber(block));
    return box->viewport()->rect().contains(box->cursorRect(cursor));
}

} // namespace

// The newest line must be in view in each case: lines logged while the log had never been shown,
// while it was hidden after a showing, or after a further hide and show.
void TestActivityLog::shows_its_newest_line_when_shown_data() {
    QTest::addColumn<bool>("shown_before");
    QTest::addColumn<bool>("shown_again");
    QTest::addRow("logged while never shown") << false << false;
    QTest::addRow("logged while hidden after being shown") << true << false;
    QTest::addRow("hidden and shown again") << true << true;
}

void TestActivityLog::shows_its_newest_line_when_shown() {
    QFETCH(bool, shown_before);
    QFETCH(bool, shown_again);
    ShownWindow window;
    QPlainTextEdit* box = log_textbox(*window);
    if (shown_before) {
        logs_switch(*window)->click();
        QTRY_VERIFY(box->isVisible());
        logs_switch(*window)->click();
        QVERIFY(box->isHidden());
    }
    for (int line = 0; line < 40; ++line) {
        log_textbox(*window)->append(QStringLiteral("line %1").arg(line));
    }
    logs_switch(*window)->click();
    QVERIFY(box->isVisible());
    if (shown_again) {
        // QTRY_VERIFY lets the event loop run until the check holds, since the view may scroll
        // only after the box has been laid out.
        QTRY_VERIFY(line_in_view(box, 40));
        logs_switch(*window)->click();
        log_textbox(*window)->append(QStringLiteral("line 40"));
        logs_switch(*window)->click();
    }
    const int newest = box->document()->blockCount() - 1;
    QTRY_VERIFY(line_in_view(box, newest));
    QVERIFY(!line_in_view(box, 0)); // "--- Activity Log ---" has scrolled out of view
    QCOMPARE(box->verticalScrollBar()->value(), box->verticalScrollBar()->maximum());
}

// Showing the log shrinks the results frame while the window keeps its size. Hiding it gives the
// height back exactly.
void TestActivityLog::showing_it_takes_height_from_the_results() {
    ShownWindow window;
    const QSize window_size = window->size();
    const int results_height = results_frame(*window)->height();
    logs_switch(*window)->click();
    // The box (80) and the spacing below it (8).
    QTRY_COMPARE(results_frame(*window)->height(), results_height - 88);
    QCOMPARE(window->size(), window_size);
    logs_switch(*window)->click();
    QTRY_COMPARE(results_frame(*window)->height(), results_height);
}

QTEST_MAIN(TestActivityLog)
#include "test_activity_log.moc"
