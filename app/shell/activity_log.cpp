// The activity log: a read-only text box that only grows, shown and hidden by a switch.

#include "fonts.h"
#include "grid_cell.h"
#include "style.h"
#include "vazere_cleaner_app.h"

#include <QGridLayout>
#include <QPlainTextEdit>
#include <QScrollBar>

namespace vazere {

namespace {

// A text box that keeps its end in view while the user has not scrolled away from it. A hidden box
// lays its text out only once it is shown, and then goes back to its top line: the scroll to the end
// made by an append while hidden is lost, and is made again here.
class LogBox : public QPlainTextEdit {
public:
    LogBox() {
        connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
            if (isVisible()) {
                following_end_ = value >= verticalScrollBar()->maximum();
            }
        });
    }

    void scroll_to_end() {
        following_end_ = true;
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    }

protected:
    void showEvent(QShowEvent* event) override {
        QPlainTextEdit::showEvent(event);
        keep_end_in_view();
    }
    void resizeEvent(QResizeEvent* event) override {
        QPlainTextEdit::resizeEvent(event);
        keep_end_in_view();
    }

private:
    void keep_end_in_view() {
        if (following_end_) {
            verticalScrollBar()->setValue(verticalScrollBar()->maximum());
        }
    }

    bool following_end_ = true;
};

} // namespace

void VazereCleanerApp::build_log(QGridLayout* main_grid) {
    log_textbox = new LogBox;
    log_textbox->setObjectName(QStringLiteral("log_textbox"));
    log_textbox->setFont(pixel_font(10));
    log_textbox->setFixedHeight(80);
    log_textbox->setUndoRedoEnabled(false);
    log_textbox->setPlainText(tr("--- Activity Log ---"));
    // Appending works on a read-only box, so the user can never edit it, not even between appends.
    log_textbox->setReadOnly(true);
    // Read and copied from the keyboard too; Tab leaves it as it leaves any other control.
    log_textbox->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    log_textbox->setTabChangesFocus(true);
    log_textbox->setAccessibleName(tr("Activity log"));
    log_textbox->setAccessibleDescription(tr("Every scan and removal, newest line last"));
    place(main_grid, log_textbox, 6, 0, {10, 0, 10, 8});
    log_textbox->hide();
}

void VazereCleanerApp::log(const QString& text) {
    log_textbox->appendPlainText(text);
    static_cast<LogBox*>(log_textbox)->scroll_to_end();
}

void VazereCleanerApp::toggle_logs() {
    log_textbox->setVisible(show_logs_var);
}

} // namespace vazere
