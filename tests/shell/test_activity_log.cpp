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

class TestActivityLog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void starts_hidden_with_its_first_line();
    void lines_logged_while_hidden_are_there_when_shown();
    void lines_are_taken_exactly();
    void the_user_cannot_edit_it();
    void switch_off_and_on_keeps_the_content();
    void toggle_logs_follows_the_flag();
    void keeps_its_end_in_view();
    void shows_its_newest_line_when_shown_data();
    void shows_its_newest_line_when_shown();
    void showing_it_takes_height_from_the_results();
};

void TestActivityLog::starts_hidden_with_its_first_line() {
    ShownWindow window;
    QCOMPARE(window->log_textbox->toPlainText(), QStringLiteral("--- Activity Log ---"));
    QVERIFY(window->log_textbox->isHidden());
    QVERIFY(window->log_textbox->isReadOnly());
    QVERIFY(!window->logs_switch->isChecked());
    QVERIFY(!window->show_logs_var);
}

void TestActivityLog::lines_logged_while_hidden_are_there_when_shown() {
    ShownWindow window;
    window->log(QStringLiteral("first"));
    window->log(QStringLiteral("second"));
    QVERIFY(window->log_textbox->isHidden());

    QTest::mouseClick(window->logs_switch, Qt::LeftButton);
    QVERIFY(window->show_logs_var);
    QVERIFY(window->log_textbox->isVisible());
    QCOMPARE(window->log_textbox->toPlainText(), QStringLiteral("--- Activity Log ---\nfirst\nsecond"));
}

void TestActivityLog::lines_are_taken_exactly() {
    ShownWindow window;
    window->log(QString());
    window->log(QStringLiteral("two\nlines"));
    window->log(QStringLiteral("<b>not bold</b>"));
    QCOMPARE(window->log_textbox->toPlainText(),
             QStringLiteral("--- Activity Log ---\n\ntwo\nlines\n<b>not bold</b>"));
}

void TestActivityLog::the_user_cannot_edit_it() {
    ShownWindow window;
    window->logs_switch->click();
    window->log(QStringLiteral("kept"));
    const QString before = window->log_textbox->toPlainText();
    QVERIFY(window->log_textbox->isReadOnly());

    window->log_textbox->setFocus();
    QTest::keyClicks(window->log_textbox, QStringLiteral("typed"));
    QTest::keyClick(window->log_textbox, Qt::Key_Backspace);
    QTest::keyClick(window->log_textbox, Qt::Key_Return);
    QTest::keyClick(window->log_textbox, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(window->log_textbox, Qt::Key_Delete);
    QTest::keyClick(window->log_textbox, Qt::Key_X, Qt::ControlModifier);
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
    QTest::keyClick(window->log_textbox, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(window->log_textbox, Qt::Key_Z, Qt::ControlModifier);

    QCOMPARE(window->log_textbox->toPlainText(), before);
    QVERIFY(window->log_textbox->isReadOnly());
}

void TestActivityLog::switch_off_and_on_keeps_the_content() {
    ShownWindow window;
    window->log(QStringLiteral("a line"));
    const QString content = window->log_textbox->toPlainText();
    for (int flip = 0; flip < 3; ++flip) {
        QTest::mouseClick(window->logs_switch, Qt::LeftButton);
        QCOMPARE(window->show_logs_var, flip % 2 == 0);
        QCOMPARE(window->log_textbox->isVisible(), flip % 2 == 0);
        QCOMPARE(window->log_textbox->toPlainText(), content);
    }
}

void TestActivityLog::toggle_logs_follows_the_flag() {
    ShownWindow window;
    window->show_logs_var = true;
    window->toggle_logs();
    window->toggle_logs();
    QVERIFY(window->log_textbox->isVisible());
    window->show_logs_var = false;
    window->toggle_logs();
    window->toggle_logs();
    QVERIFY(window->log_textbox->isHidden());
}

void TestActivityLog::keeps_its_end_in_view() {
    ShownWindow window;
    window->logs_switch->click();
    QScrollBar* scroll = window->log_textbox->verticalScrollBar();
    scroll->setValue(0);
    for (int line = 0; line < 60; ++line) {
        window->log(QStringLiteral("line %1").arg(line));
    }
    QVERIFY(scroll->maximum() > 0);
    QCOMPARE(scroll->value(), scroll->maximum());
}

namespace {

// Whether the line `block` of the box lies wholly in its visible part.
bool line_in_view(QPlainTextEdit* box, int block) {
    QTextCursor cursor(box->document()->findBlockByNumber(block));
    return box->viewport()->rect().contains(box->cursorRect(cursor));
}

} // namespace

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
    QPlainTextEdit* box = window->log_textbox;
    if (shown_before) {
        window->logs_switch->click();
        QTRY_VERIFY(box->isVisible());
        window->logs_switch->click();
        QVERIFY(box->isHidden());
    }
    for (int line = 0; line < 40; ++line) {
        window->log(QStringLiteral("line %1").arg(line));
    }
    window->logs_switch->click();
    QVERIFY(box->isVisible());
    if (shown_again) {
        QTRY_VERIFY(line_in_view(box, 40));
        window->logs_switch->click();
        window->log(QStringLiteral("line 40"));
        window->logs_switch->click();
    }
    const int newest = box->document()->blockCount() - 1;
    QTRY_VERIFY(line_in_view(box, newest));
    QVERIFY(!line_in_view(box, 0)); // "--- Activity Log ---" has scrolled out of view
    QCOMPARE(box->verticalScrollBar()->value(), box->verticalScrollBar()->maximum());
}

void TestActivityLog::showing_it_takes_height_from_the_results() {
    ShownWindow window;
    const QSize window_size = window->size();
    const int results_height = window->results_frame->height();
    window->logs_switch->click();
    // The box (80) and the spacing below it (8).
    QTRY_COMPARE(window->results_frame->height(), results_height - 88);
    QCOMPARE(window->size(), window_size);
    window->logs_switch->click();
    QTRY_COMPARE(window->results_frame->height(), results_height);
}

QTEST_MAIN(TestActivityLog)
#include "test_activity_log.moc"
