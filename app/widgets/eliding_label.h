#pragma once

#include <QLabel>

namespace vazere {

// A one-line label that, when narrower than its text, shows the text shortened with "…" instead of
// cut off, and the whole text as its tooltip. text() and what a screen reader reads stay whole.
// It asks for its text's width but needs no more than `kept_width` of it (the whole text when that
// is narrower): below that the layout may give it less, and it elides.
class ElidingLabel : public QLabel {
    Q_OBJECT

public:
    explicit ElidingLabel(Qt::TextElideMode mode, int kept_width = 0, QWidget* parent = nullptr);

    // The text as drawn now: the whole text, or a shortened one ending, starting or broken with "…".
    QString shown_text() const;
    bool elided() const { return shown_text() != text(); }

    void set_kept_width(int kept_width);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::TextElideMode mode_;
    int kept_width_;
};

} // namespace vazere
