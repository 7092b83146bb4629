/*
 * Paints a checkable button as a rounded track with a round knob and its text to the right, in
 * four colours held as properties; each setter repaints. The knob's side and the track's colour
 * follow isChecked. The knob's colour follows a hover flag kept by the enter and leave events.
 */
#include "toggle_switch.h"

#include <QPainter>
#include <QStyleOption>

namespace vazere {

namespace {

constexpr int TRACK_WIDTH = 36;
constexpr int TRACK_HEIGHT = 18;
constexpr int KNOB_INSET = 3;
constexpr int TEXT_GAP = 8;

} // namespace

ToggleSwitch::ToggleSwitch(const QString& text, QWidget* parent) : QAbstractButton(parent) {
    setText(text);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
}

QSize ToggleSwitch::sizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    const int width = TRACK_WIDTH + TEXT_GAP + metrics.horizontalAdvance(text());
    // The height leaves 3 pixels above and below the track, or takes the text's height when that
    // is taller.
    return {width, std::max(TRACK_HEIGHT + 6, metrics.height())};
}

void ToggleSwitch::set_track_colour(const QColor& colour) {
    track_colour_ = colour;
    update();
}

void ToggleSwitch::set_progress_colour(const QColor& colour) {
    progress_colour_ = colour;
    update();
}

void ToggleSwitch::set_knob_colour(const QColor& colour) {
    knob_colour_ = colour;
    update();
}

void ToggleSwitch::set_knob_hover_colour(const QColor& colour) {
    knob_hover_colour_ = colour;
    update();
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // Centred vertically: in a 24-pixel-high widget the track spans 3 to 21.
    const QRectF track(0.5, (height() - TRACK_HEIGHT) / 2.0, TRACK_WIDTH, TRACK_HEIGHT);
    painter.setPen(Qt::NoPen);
    painter.setBrush(isChecked() ? progress_colour_ : track_colour_);
    painter.drawRoundedRect(track, TRACK_HEIGHT / 2.0, TRACK_HEIGHT / 2.0);

    // Knob diameter 18 - 2 × 3 = 12. When off, it sits at 0.5 + 3 = 3.5; when on, at 36.5 - 3 - 12
    // = 21.5.
    const double knob_size = TRACK_HEIGHT - 2.0 * KNOB_INSET;
    const double knob_x = isChecked() ? track.right() - KNOB_INSET - knob_size : track.left() + KNOB_INSET;
    painter.setBrush(hovered_ ? knob_hover_colour_ : knob_colour_);
    painter.drawEllipse(QRectF(knob_x, track.top() + KNOB_INSET, knob_size, knob_size));

    QStyleOption option;
    option.initFrom(this);
    const QRect text_area = rect().adjusted(TRACK_WIDTH + TEXT_GAP, 0, 0, 0);
    // Drawn through the style with the enabled flag, so a disabled switch gets the palette's
    // disabled text colour.
    style()->drawItemText(&painter, text_area, Qt::AlignLeft | Qt::AlignVCenter, option.palette, isEnabled(),
                          text(), foregroundRole());
}

bool ToggleSwitch::hitButton(const QPoint& position) const {
    // The label is part of the switch, as the pointer cursor over it promises.
    return rect().contains(position);
}

void ToggleSwitch::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void ToggleSwitch::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace vazere
