/*
 * Shows a single line of plain text shortened with an ellipsis to the label's contents width,
 * painting that shortened text itself. minimumSizeHint() lets the label shrink down to kept_width_
 * of text, and the tooltip gives the whole text only while elided() is true.
 */
#include "eliding_label.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

namespace vazere {

ElidingLabel::ElidingLabel(Qt::TextElideMode mode, int kept_width, QWidget* parent)
    : QLabel(parent), mode_(mode), kept_width_(kept_width) {
    // Plain text and no wrapping, because elidedText() measures the raw string on one line.
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

QString ElidingLabel::shown_text() const {
    return fontMetrics().elidedText(text(), mode_, contentsRect().width());
}

QSize ElidingLabel::minimumSizeHint() const {
    const QMargins margins = contentsMargins();
    const int text_width = fontMetrics().horizontalAdvance(text());
    const int ellipsis = fontMetrics().horizontalAdvance(QStringLiteral("…"));
    // With text 300 wide and kept 240, the result is 240; with text 100 wide, 100; with kept 0,
    // just the ellipsis width.
    const int kept = std::max(ellipsis, std::min(text_width, kept_width_));
    return {kept + margins.left() + margins.right(), QLabel::minimumSizeHint().height()};
}

bool ElidingLabel::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (elided()) {
            QToolTip::showText(help->globalPos(), text(), this);
        } else {
            QToolTip::hideText();
        }
        // Handled here either way, so the base class never shows a tooltip of its own.
        return true;
    }
    return QLabel::event(event);
}

void ElidingLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Painting the elided text instead of QLabel's keeps the text inside contentsRect().
    style()->drawItemText(&painter, contentsRect(), static_cast<int>(alignment()), palette(), isEnabled(),
                          shown_text(), foregroundRole());
}

} // namespace vazere
