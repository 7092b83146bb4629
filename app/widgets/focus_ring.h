#pragma once

#include <QFocusFrame>
#include <QPointer>

namespace vazere {

// The keyboard focus made visible: a ring in the focus colour just outside the focused control of
// one window, drawn above its neighbours. A ring inside the control would vanish on the blue fills
// of the selected and primary buttons, and most containers are too tight to draw around a control.
//
// The ring shows once a key is pressed in the window and hides at the next mouse press there, so a
// click leaves no ring behind while a keyboard user always sees where the focus is. Item views are
// left out: they ring their current line themselves.
//
// A QFocusFrame, so that screen readers skip it; it does its own following rather than
// QFocusFrame's, which would draw inside the control's parent and be cut off by it.
class FocusRing : public QFocusFrame {
    Q_OBJECT

public:
    // Follows the focus inside `window`, on which it is drawn.
    explicit FocusRing(QWidget* window);

    // The appearance in force: light (false) or dark (true).
    void set_dark(bool dark);
    // The control the ring is drawn around, or null while no ring shows.
    QWidget* ringed() const;

    // Space between a control and its ring, and the ring's width.
    static constexpr int GAP = 2;
    static constexpr int WIDTH = 2;
    // Corner radius of a control that has no "focus_radius" property.
    static constexpr int DEFAULT_RADIUS = 6;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void place();

    QWidget* window_;
    QPointer<QWidget> target_;
    bool keyboard_ = false; // a key was pressed in the window since its last mouse press
    bool dark_ = true;
};

} // namespace vazere
