#include "action_block.h"

#include "controls.h"
#include "fonts.h"
#include "grid_cell.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <array>

namespace vazere {

namespace {

const std::array<QString, 4> SPINNER_FRAMES{QStringLiteral("-"), QStringLiteral("\\"), QStringLiteral("|"),
                                            QStringLiteral("/")};
constexpr int SPINNER_MS = 400;
constexpr int SCAN_BUTTON_HEIGHT = 130;

// START SCAN and STOP, SCAN_BUTTON_HEIGHT high, which the layout takes as their least height
// too. Where a screen too small for the window's least size leaves the sidebar shorter than that,
// the layout takes what is missing from its tallest part first, which is this button: it gets
// shorter rather than lying over Clean Selected.
class ScanButton : public QPushButton {
public:
    ScanButton() { setMaximumHeight(SCAN_BUTTON_HEIGHT); }
    QSize sizeHint() const override { return {QPushButton::sizeHint().width(), SCAN_BUTTON_HEIGHT}; }
    QSize minimumSizeHint() const override {
        return {QPushButton::minimumSizeHint().width(), SCAN_BUTTON_HEIGHT};
    }
};

// A key that clicks `button` while it can be pressed.
void press_with_key(QWidget* parent, const QKeySequence& key, QPushButton* button) {
    auto* shortcut = new QShortcut(key, parent);
    QObject::connect(shortcut, &QShortcut::activated, button, [button] {
        if (button->isVisible() && button->isEnabled()) {
            button->click();
        }
    });
}

} // namespace

ActionBlock::ActionBlock(QWidget* parent) : QWidget(parent), run_later_(run_later_on(this)) {
    setObjectName(QStringLiteral("action_block"));
    auto* grid = tight_layout<QGridLayout>(this);
    grid->setColumnStretch(0, 1);

    // START SCAN and STOP share one cell; one of them is shown at a time.
    auto* scan_cell = new QWidget;
    auto* scan_stack = tight_layout<QVBoxLayout>(scan_cell);
    start_ = make_button(tr("START SCAN"), "run_scan_button", tr("Start scan"),
                         tr("Scans the chosen scope in the chosen mode (F5)"), false, new ScanButton);
    // Its text turns into a spinner while it shows; its name stays.
    stop_ = make_button(tr("STOP"), "stop_scan_button", tr("Stop scan"), tr("Stops the running scan (Esc)"),
                        false, new ScanButton);
    for (QPushButton* button : {start_, stop_}) {
        button->setProperty("focus_radius", 18);
        button->setFont(pixel_font(15, true));
        scan_stack->addWidget(button);
    }
    stop_->hide();
    place_elastic(grid, scan_cell, 0, 0, {0, 0, 0, 15});

    clean_selected_ = make_button(tr("Clean Selected"), "clean_selected_button", tr("Clean Selected"),
                                  tr("Removes the checked folders and entries from disk at once"));
    clean_selected_->setFixedHeight(38);
    clean_selected_->setFont(pixel_font(QApplication::font().pixelSize(), true));
    clean_selected_->setEnabled(false);
    place_elastic(grid, clean_selected_, 1, 0, {0, 4, 0, 4});

    clean_all_ =
        make_button(tr("Clean All (Visible)"), "clean_all_button", tr("Clean All (Visible)"),
                    tr("Removes every folder the selected filter shows, checked or not, from disk at once"));
    clean_all_->setFixedHeight(30);
    clean_all_->setEnabled(false);
    place_elastic(grid, clean_all_, 2, 0, {0, 4, 0, 4});

    // What "Clean Selected" would remove, in words a screen reader finds as any label.
    selection_ = new QLabel;
    selection_->setObjectName(QStringLiteral("selection_label"));
    selection_->setFont(pixel_font(11));
    selection_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    selection_->setWordWrap(true);
    selection_->setTextFormat(Qt::PlainText);
    // Its line is kept while it is hidden, so that the controls below do not move as rows come
    // and go.
    selection_->setMinimumHeight(QFontMetrics(selection_->font()).height());
    QSizePolicy keep_place = selection_->sizePolicy();
    keep_place.setRetainSizeWhenHidden(true);
    selection_->setSizePolicy(keep_place);
    selection_->hide();
    place_elastic(grid, selection_, 3, 0, {0, 2, 0, 12});

    start_->setToolTip(tr("Start scan (F5)"));
    stop_->setToolTip(tr("Stop (Esc)"));
    clean_selected_->setToolTip(tr("Remove the checked folders and entries"));
    clean_all_->setToolTip(tr("Remove every folder the filter shows"));

    connect(start_, &QPushButton::clicked, this, &ActionBlock::start_requested);
    connect(stop_, &QPushButton::clicked, this, &ActionBlock::stop_requested);
    connect(clean_selected_, &QPushButton::clicked, this, &ActionBlock::clean_selected_requested);
    connect(clean_all_, &QPushButton::clicked, this, &ActionBlock::clean_all_requested);
    press_with_key(this, QKeySequence(Qt::Key_F5), start_);
    press_with_key(this, QKeySequence(Qt::Key_Escape), stop_);
}

void ActionBlock::show_activity(Activity activity, bool can_clean) {
    const Activity before = activity_;
    activity_ = activity;
    // A scan started over another one starts STOP and the spinner afresh.
    if (activity != before || activity == Activity::scanning) {
        if (before == Activity::cleaning) {
            stop_->setAccessibleName(stop_name_);
            stop_->setAccessibleDescription(stop_description_);
        }
        switch (activity) {
        case Activity::scanning:
            swap_start_and_stop(true, start_->hasFocus());
            focus_after_stop_ = nullptr;
            spin_frame_ = 0;
            spin(++spin_number_);
            break;
        case Activity::cleaning:
            // The clean button pressed is about to be disabled: STOP takes its focus, rather than
            // whatever control comes next (an arrow key on the appearance would change it).
            swap_start_and_stop(true, clean_selected_->hasFocus() || clean_all_->hasFocus());
            stop_name_ = stop_->accessibleName();
            stop_description_ = stop_->accessibleDescription();
            stop_->setAccessibleName(tr("Stop cleaning"));
            stop_->setAccessibleDescription(
                tr("Ends the cleaning at once; a folder being removed keeps what is left of it (Esc)"));
            stop_->setText(tr("STOP"));
            break;
        case Activity::idle: {
            // The focus goes back to START SCAN when it was on STOP, or where STOP passed it when
            // pressed and the user has not moved it since.
            const bool pass_focus =
                before == Activity::scanning &&
                (stop_->hasFocus() || (focus_after_stop_ != nullptr && focus_after_stop_->hasFocus()));
            swap_start_and_stop(false, pass_focus);
            focus_after_stop_ = nullptr;
            break;
        }
        }
    }
    clean_selected_->setEnabled(activity == Activity::idle && can_clean);
    clean_all_->setEnabled(activity == Activity::idle && can_clean);
}

void ActionBlock::show_stopping() {
    const bool had_focus = stop_->hasFocus();
    stop_->setEnabled(false); // passes its focus on to the next control
    focus_after_stop_ = had_focus ? QApplication::focusWidget() : nullptr;
}

void ActionBlock::focus_start() {
    start_->setFocus(Qt::OtherFocusReason);
}

void ActionBlock::show_selection(const QString& text) {
    selection_->setText(text);
    selection_->setVisible(!text.isEmpty());
}

QString ActionBlock::selection() const {
    return selection_->isVisible() ? selection_->text() : QString();
}

std::vector<QWidget*> ActionBlock::focus_chain() const {
    return {start_, stop_, clean_selected_, clean_all_};
}

void ActionBlock::swap_start_and_stop(bool busy, bool pass_focus) {
    QPushButton* leaving = busy ? start_ : stop_;
    QPushButton* coming = busy ? stop_ : start_;
    if (pass_focus) {
        leaving->clearFocus(); // hidden without handing the focus to the next control
    }
    // The one leaving goes first: shown together for a moment, the two would make a window at
    // its least size grow to hold both.
    leaving->hide();
    coming->show();
    if (busy) {
        stop_->setEnabled(true);
    }
    if (pass_focus) {
        coming->setFocus(Qt::OtherFocusReason);
    }
}

void ActionBlock::spin(std::uint64_t spin_number) {
    if (activity_ != Activity::scanning || spin_number != spin_number_) {
        return;
    }
    const QString& frame = SPINNER_FRAMES[static_cast<std::size_t>(spin_frame_) % SPINNER_FRAMES.size()];
    stop_->setText(tr("%1 SCANNING...").arg(frame));
    ++spin_frame_;
    run_later_(SPINNER_MS, [this, spin_number] { spin(spin_number); });
}

} // namespace vazere
