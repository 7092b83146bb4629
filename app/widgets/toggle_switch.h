#pragma once

#include <QAbstractButton>
#include <QColor>

namespace vazere {

// An on/off switch with its label at the right: a rounded track with a round knob that sits at
// the left when off and at the right, on the progress colour, when on. Its colours are
// properties so that the window's style sheet sets them like any other colour.
class ToggleSwitch : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(QColor track_colour MEMBER track_colour_ WRITE set_track_colour)
    Q_PROPERTY(QColor progress_colour MEMBER progress_colour_ WRITE set_progress_colour)
    Q_PROPERTY(QColor knob_colour MEMBER knob_colour_ WRITE set_knob_colour)
    Q_PROPERTY(QColor knob_hover_colour MEMBER knob_hover_colour_ WRITE set_knob_hover_colour)

public:
    explicit ToggleSwitch(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    void set_track_colour(const QColor& colour);
    void set_progress_colour(const QColor& colour);
    void set_knob_colour(const QColor& colour);
    void set_knob_hover_colour(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QColor track_colour_;
    QColor progress_colour_;
    QColor knob_colour_;
    QColor knob_hover_colour_;
    bool hovered_ = false;
};

} // namespace vazere
