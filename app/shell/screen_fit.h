#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>

class QScreen;
class QWidget;

namespace vazere {

// Keeps a top-level window within the free area of its screen (the screen less its panels), frame
// included. At start the window takes `wanted`, or the free area less the frame where that is
// smaller. Its least size is what its layout needs, except where the free area less the frame is
// smaller than that: there the least size gives way to the free area, and the window's content has
// to make do with what it gets.
//
// A window manager frames a window only once it is shown, and on X11 tells the frame's size later
// still: the size is fitted again when the frame first becomes known, and the least size whenever
// the frame, the screen, its free area or the layout's need changes. A size the user gives the
// window afterwards is the user's.
class ScreenFit : public QObject {
    Q_OBJECT

public:
    // Sizes `window` at once and keeps it fitting from then on; owned by `window`.
    ScreenFit(QWidget* window, QSize wanted);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow_screen();
    void fit();

    QWidget* window_;
    QPointer<QScreen> screen_;
    QSize least_{0, 0};   // the least size given; 0 where the layout decides
    bool framed_ = false; // the size was fitted to a known frame
};

} // namespace vazere
