#include "activity_log.h"

#include "fonts.h"

#include <QScrollBar>

namespace vazere {

ActivityLog::ActivityLog(QWidget* parent) : QPlainTextEdit(parent) {
    setObjectName(QStringLiteral("log_textbox"));
    setFont(pixel_font(10));
    setFixedHeight(80);
    setUndoRedoEnabled(false);
    setPlainText(tr("--- Activity Log ---"));
    // Appending works on a read-only box, so the user can never edit it, not even between appends.
    setReadOnly(true);
    // Read and copied from the keyboard too; Tab leaves it as it leaves any other control.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setTabChangesFocus(true);
    setAccessibleName(tr("Activity log"));
    setAccessibleDescription(tr("Every scan and removal, newest line last"));
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (isVisible()) {
            following_end_ = value >= verticalScrollBar()->maximum();
        }
    });
}

void ActivityLog::append(const QString& line) {
    appendPlainText(line);
    following_end_ = true;
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

// A hidden box lays its text out only once it is shown, and then goes back to its top line: the
// scroll to the end made by an append while hidden is lost, and is made again here.
void ActivityLog::showEvent(QShowEvent* event) {
    QPlainTextEdit::showEvent(event);
    keep_end_in_view();
}

void ActivityLog::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    keep_end_in_view();
}

void ActivityLog::keep_end_in_view() {
    if (following_end_) {
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    }
}

} // namespace vazere
