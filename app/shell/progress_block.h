#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QProgressBar;

namespace vazere {

// A line of text over a progress bar, shown while a scan or a cleaning runs.
class ProgressBlock : public QWidget {
    Q_OBJECT

public:
    explicit ProgressBlock(QWidget* parent = nullptr);

    // Shown at once, with `text` over a bar that moves without an end.
    void show_moving(const QString& text);
    // Hidden for now, with an empty text over a bar at 0 of `total`.
    void prepare_count(int total);
    void show_step(const QString& text);
    void show_count(int value);
    // Hidden, with a still bar.
    void finish();

private:
    QLabel* label_ = nullptr;
    QProgressBar* bar_ = nullptr;
};

} // namespace vazere
