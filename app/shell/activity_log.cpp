// The activity log: a read-only text box that only grows, shown and hidden by a switch.

#include "grid_cell.h"
#include "style.h"
#include "vazere_cleaner_app.h"

#include <QGridLayout>
#include <QPlainTextEdit>
#include <QScrollBar>

namespace vazere {

void VazereCleanerApp::build_log(QGridLayout* main_grid) {
    log_textbox = new QPlainTextEdit;
    log_textbox->setObjectName(QStringLiteral("log_textbox"));
    log_textbox->setFont(pixel_font(10));
    log_textbox->setFixedHeight(80);
    log_textbox->setUndoRedoEnabled(false);
    log_textbox->setPlainText(QStringLiteral("--- Activity Log ---"));
    // Appending works on a read-only box, so the user can never edit it, not even between appends.
    log_textbox->setReadOnly(true);
    // Read and copied from the keyboard too; Tab leaves it as it leaves any other control.
    log_textbox->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    log_textbox->setTabChangesFocus(true);
    log_textbox->setAccessibleName(QStringLiteral("Activity log"));
    log_textbox->setAccessibleDescription(QStringLiteral("Every scan and removal, newest line last"));
    place(main_grid, log_textbox, 6, 0, {10, 0, 10, 8});
    log_textbox->hide();
}

void VazereCleanerApp::log(const QString& text) {
    log_textbox->appendPlainText(text);
    QScrollBar* scroll = log_textbox->verticalScrollBar();
    scroll->setValue(scroll->maximum());
}

void VazereCleanerApp::toggle_logs() {
    log_textbox->setVisible(show_logs_var);
}

} // namespace vazere
