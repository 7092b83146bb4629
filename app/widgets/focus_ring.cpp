#include "focus_ring.h"

#include "colours.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QPainter>

namespace vazere {

namespace {

constexpr int MARGIN = FocusRing::GAP + FocusRing::WIDTH;

bool is_modifier(int key) {
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
           key == Qt::Key_AltGr || key == Qt::Key_Super_L || key == Qt::Key_Super_R;
}

} // namespace

FocusRing::FocusRing(QWidget* window) : QFocusFrame(window), window_(window) {
    hide();
    // Focus, key and mouse events of every widget of the window pass by here; so do the moves
    // and resizes of the control's ancestors, which move the control without telling it.
    qApp->installEventFilter(this);
}

void FocusRing::set_dark(bool dark) {
    dark_ = dark;
    update();
}

QWidget* FocusRing::ringed() const {
    return isVisible() ? target_.data() : nullptr;
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event) {
    if (watched == this || !watched->isWidgetType()) {
        return false;
    }
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() != window_) {
        return false;
    }
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
        if (!is_modifier(static_cast<QKeyEvent*>(event)->key()) && !keyboard_) {
            keyboard_ = true;
            place();
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (keyboard_) {
            keyboard_ = false;
            place();
        }
        break;
    case QEvent::FocusIn:
        target_ = qobject_cast<QAbstractItemView*>(widget) != nullptr ? nullptr : widget;
        place();
        break;
    case QEvent::FocusOut:
        // A drop-down's list takes the focus while it is open; the ring stays on the menu.
        if (widget == target_ && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
            target_ = nullptr;
            place();
        }
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        if (target_ != nullptr && (widget == target_ || widget->isAncestorOf(target_))) {
            place();
        }
        break;
    default:
        break;
    }
    return false;
}

void FocusRing::place() {
    if (!keyboard_ || target_ == nullptr || !target_->isVisible()) {
        hide();
        return;
    }
    const QPoint origin = target_->mapTo(window_, QPoint(0, 0));
    setGeometry(QRect(origin, target_->size()).adjusted(-MARGIN, -MARGIN, MARGIN, MARGIN));
    raise();
    show();
    update();
}

void FocusRing::paintEvent(QPaintEvent*) {
    if (target_ == nullptr) {
        return;
    }
    const QVariant radius_property = target_->property("focus_radius");
    const int radius = radius_property.isValid() ? radius_property.toInt() : DEFAULT_RADIUS;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colours::FOCUS_RING.pick(dark_), WIDTH));
    painter.setBrush(Qt::NoBrush);
    // The pen's middle runs half its width inside the widget's edge, so the stroke fills the margin
    // up to the gap.
    const qreal inset = WIDTH / 2.0;
    const qreal ring_radius = radius + GAP + inset;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), ring_radius, ring_radius);
}

} // namespace vazere
