/*
 * Shows one line of text, shortened with an ellipsis when the contents rectangle is too narrow. It
 * measures and paints through the emoji-aware text functions, so the enlarged emoji are counted.
 * The tooltip gives the full text only while the text is shortened.
 */
#include "eliding_label.h"

#include "emoji_text.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace vazere {

ElidingLabel::ElidingLabel(Qt::TextElideMode mode, int kept_width, QWidget* parent)
    : QLabel(parent), mode_(mode), kept_width_(kept_width) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

QString ElidingLabel::shown_text() const {
    const int room = contentsRect().width();
    const int drawn = emoji_text_width(text(), font());
    // Example: text measured 120 with enlarged emoji but 110 by the font alone, in a room of 100.
    // The font elides it to 100 - (120 - 110) = 90.
    if (drawn <= room) {
        return text();
    }
    // Emoji are drawn wider than the font measures them; leave them that much more room.
    return fontMetrics().elidedText(text(), mode_, room - (drawn - fontMetrics().horizontalAdvance(text())));
}

void ElidingLabel::set_kept_width(int kept_width) {
    kept_width_ = kept_width;
    updateGeometry();
}

QSize ElidingLabel::sizeHint() const {
    const QMargins margins = contentsMargins();
    return {emoji_text_width(text(), font()) + margins.left() + margins.right(), QLabel::sizeHint().height()};
}

QSize ElidingLabel::minimumSizeHint() const {
    const QMargins margins = contentsMargins();
    const int text_width = emoji_text_width(text(), font());
    const int ellipsis = fontMetrics().horizontalAdvance(QStringLiteral("…"));
    // At least an ellipsis wide and at most the whole text. With a kept width of 80, text of 50
    // and an ellipsis of 10, the least width is 50.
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
        // Always consumed, so QLabel shows no tooltip of its own; a whole text hides any tooltip
        // left up.
        return true;
    }
    return QLabel::event(event);
}

void ElidingLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Text disabled controls greys.
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    draw_text_with_emoji(&painter, contentsRect(), alignment(), shown_text(), font());
}

} // namespace vazere
