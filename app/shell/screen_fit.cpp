#include "screen_fit.h"

#include <QEvent>
#include <QLayout>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace vazere {

namespace {

QMargins frame_of(const QWidget* window) {
    const QRect outer = window->frameGeometry();
    const QRect inner = window->geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

} // namespace

ScreenFit::ScreenFit(QWidget* window, QSize wanted) : QObject(window), window_(window) {
    // The frame is not known yet: the free area alone bounds the size for now.
    const QScreen* screen = window->screen();
    window->resize(screen != nullptr ? wanted.boundedTo(screen->availableGeometry().size()) : wanted);
    window->installEventFilter(this);
    follow_screen();
}

void ScreenFit::follow_screen() {
    if (screen_ == window_->screen()) {
        return;
    }
    if (screen_ != nullptr) {
        disconnect(screen_, nullptr, this, nullptr);
    }
    screen_ = window_->screen();
    if (screen_ != nullptr) {
        connect(screen_, &QScreen::availableGeometryChanged, this, &ScreenFit::fit);
    }
}

bool ScreenFit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_) {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::ScreenChangeInternal:
        case QEvent::LayoutRequest:
            follow_screen();
            if (window_->isVisible()) {
                fit();
            }
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void ScreenFit::fit() {
    const QScreen* screen = window_->screen();
    if (screen == nullptr) {
        return;
    }
    const QMargins frame = frame_of(window_);
    const QRect area = screen->availableGeometry();
    const QSize room = area.size().shrunkBy(frame);
    // What the layout needs, whatever least size was given: the layout's own least size while
    // none is given.
    const QSize needed = window_->minimumSizeHint();
    const QSize least(needed.width() > room.width() ? room.width() : 0,
                      needed.height() > room.height() ? room.height() : 0);
    if (least != least_) {
        least_ = least;
        window_->setMinimumSize(least);
        if (window_->layout() != nullptr) {
            window_->layout()->invalidate(); // sets the least size again where 0 leaves it to the layout
        }
    }
    if (framed_ || frame.isNull()) {
        return;
    }
    framed_ = true;
    const QSize size = window_->size().boundedTo(room);
    if (size != window_->size()) {
        window_->resize(size);
    }
    // Framed, the window may stand out of the free area: brought in, its frame's corner first.
    QRect outer(window_->frameGeometry().topLeft(), size.grownBy(frame));
    outer.moveRight(std::min(outer.right(), area.right()));
    outer.moveBottom(std::min(outer.bottom(), area.bottom()));
    outer.moveLeft(std::max(outer.left(), area.left()));
    outer.moveTop(std::max(outer.top(), area.top()));
    if (outer.topLeft() != window_->frameGeometry().topLeft()) {
        window_->move(outer.topLeft());
    }
}

} // namespace vazere
