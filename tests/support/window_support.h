#pragma once

// What the window tests share: a window made like the program makes it, and a way to read the
// colour a widget really shows.

#include "appearance.h"
#include "colours.h"
#include "fixture_tree.h"
#include "vazere_cleaner_app.h"

#include <QAbstractButton>
#include <QColor>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QTest>
#include <memory>

namespace vazere::test {

// A shown window in the appearance of a fresh start ("Dark"), with an empty assets directory so
// that no logo takes part unless a test gives one.
class ShownWindow {
public:
    explicit ShownWindow(const QString& assets_dir = {}) {
        Appearance::instance().set_mode(AppearanceMode::Dark);
        window_ = std::make_unique<VazereCleanerApp>(
            assets_dir.isEmpty() ? QString::fromStdString(assets_.path()) : assets_dir);
        window_->show();
        exposed_ = QTest::qWaitForWindowExposed(window_.get());
    }

    bool exposed() const { return exposed_; }
    VazereCleanerApp& operator*() { return *window_; }
    VazereCleanerApp* operator->() { return window_.get(); }
    VazereCleanerApp* get() { return window_.get(); }

private:
    TempDir assets_;
    std::unique_ptr<VazereCleanerApp> window_;
    bool exposed_ = false;
};

// The colour `widget` shows at `point` (its own coordinates), as drawn on screen.
inline QColor shown_colour(QWidget* widget, QPoint point) {
    return widget->grab().toImage().pixelColor(point * widget->devicePixelRatio());
}

// The colour just inside the left edge of `widget`, half-way down: away from rounded corners, a
// thin border, and text that keeps some padding.
inline QColor fill_colour(QWidget* widget) {
    return shown_colour(widget, QPoint(5, widget->height() / 2));
}

// The colour a label or button writes its text in.
inline QColor text_colour(QWidget* widget) {
    const auto role =
        qobject_cast<QAbstractButton*>(widget) != nullptr ? QPalette::ButtonText : QPalette::WindowText;
    widget->ensurePolished();
    return widget->palette().color(role);
}

// The label or button of `window` that shows `text`.
template <typename Widget = QWidget> Widget* find_by_text(QWidget* window, const QString& text) {
    for (QWidget* child : window->findChildren<QWidget*>()) {
        if (auto* label = qobject_cast<QLabel*>(child); label != nullptr && label->text() == text) {
            return qobject_cast<Widget*>(child);
        }
        if (auto* button = qobject_cast<QAbstractButton*>(child);
            button != nullptr && button->text() == text) {
            return qobject_cast<Widget*>(child);
        }
    }
    return nullptr;
}

// The filter bubble labelled `label`, or nullptr.
inline QPushButton* bubble(VazereCleanerApp& window, const QString& label) {
    for (const auto& [bubble_label, button] : window.filter_buttons) {
        if (bubble_label == label) {
            return button;
        }
    }
    return nullptr;
}

} // namespace vazere::test
