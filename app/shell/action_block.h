#pragma once

#include "activity.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <vector>

class QLabel;
class QPushButton;

namespace vazere {

// START SCAN and STOP in one cell, one of them shown at a time, and the two clean buttons below.
// F5 and Esc act exactly as START SCAN and STOP do, and only while their button can be pressed.
class ActionBlock : public QWidget {
    Q_OBJECT

public:
    explicit ActionBlock(QWidget* parent = nullptr);

    // Shows `activity`: STOP in START SCAN's place while busy (with a spinner while scanning),
    // the clean buttons enabled only when idle and `can_clean`.
    void show_activity(Activity activity, bool can_clean);
    // A press of STOP was taken: STOP is disabled, and the focus it gives up remembered.
    void show_stopping();
    // Gives START SCAN the keyboard focus.
    void focus_start();
    // Shows the words of what "Clean Selected" would remove under the clean buttons; none hides them.
    void show_selection(const QString& text);
    QString selection() const;

    void set_run_later(RunLater run_later) { run_later_ = std::move(run_later); }
    // The controls in the order Tab visits them.
    std::vector<QWidget*> focus_chain() const;

Q_SIGNALS:
    void start_requested();
    void stop_requested();
    void clean_selected_requested();
    void clean_all_requested();

private:
    void swap_start_and_stop(bool busy, bool pass_focus);
    void spin(std::uint64_t spin_number);

    QPushButton* start_ = nullptr;
    QPushButton* stop_ = nullptr;
    QPushButton* clean_selected_ = nullptr;
    QPushButton* clean_all_ = nullptr;
    QLabel* selection_ = nullptr;
    Activity activity_ = Activity::idle;
    RunLater run_later_;
    // Each scan's spinner is a chain of ticks; a later scan's number ends an earlier chain.
    std::uint64_t spin_number_ = 0;
    int spin_frame_ = 0;
    QString stop_name_, stop_description_; // STOP's accessible texts outside a cleaning
    // Where the focus went when STOP, pressed from the keyboard, gave it up; null otherwise.
    QPointer<QWidget> focus_after_stop_;
};

} // namespace vazere
