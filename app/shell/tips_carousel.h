#pragma once

#include "activity.h"

#include <QFrame>
#include <QString>
#include <vector>

class QLabel;
class QPushButton;

namespace vazere {

// One card of the tips carousel.
struct Tip {
    QString title;
    QString text;
};

// The tips: one card at a time, paged both ways with wrap-around by two arrow buttons, with a dot
// per card and a short flash of the border at each turn.
class TipsCarousel : public QFrame {
    Q_OBJECT

public:
    // The program's three tips.
    static std::vector<Tip> program_tips();

    explicit TipsCarousel(std::vector<Tip> tips = program_tips(), QWidget* parent = nullptr);

    // Turns `direction` cards on (1 the next, -1 the previous).
    void turn(int direction);
    int current() const { return current_; }
    const std::vector<Tip>& tips() const { return tips_; }

    void set_run_later(RunLater run_later) { run_later_ = std::move(run_later); }
    std::vector<QWidget*> focus_chain() const;

private:
    void set_border_width(int width);

    std::vector<Tip> tips_;
    int current_ = 0;
    RunLater run_later_;
    QPushButton* previous_ = nullptr;
    QPushButton* next_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* text_ = nullptr;
    std::vector<QLabel*> dots_;
};

} // namespace vazere
