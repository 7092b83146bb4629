#include "filter_bar.h"

#include "accessibility.h"
#include "emoji_text.h"
#include "flow_layout.h"
#include "fonts.h"
#include "grid_cell.h"
#include "results_model.h"
#include "style.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <algorithm>

namespace vazere {

namespace {

constexpr int BUBBLE_HEIGHT = 28;
constexpr int BULK_HEIGHT = 26;
// Room between a bubble's label and each end of the bubble, at the least.
constexpr int BUBBLE_LABEL_ROOM = 10;
// Room for "All" and two more bubbles side by side, so that the five bubbles of a scan in the
// "AI Tools" mode take two lines at most.
constexpr int BUBBLES_LEAST_WIDTH = 320;

QPushButton* make_bulk_button(const QString& text, const char* object_name, int width, const QString& name,
                              const QString& description) {
    auto* button = new QPushButton(text);
    button->setObjectName(QLatin1String(object_name));
    button->setAccessibleName(name); // "☐"/"☑" and a word say little when read out
    button->setAccessibleDescription(description);
    button->setProperty("focus_radius", 8);
    button->setFixedSize(width, BULK_HEIGHT);
    button->setFont(pixel_font(11));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// A bubble draws its label itself, so that the sparkle of "Everything clean! ✨" is as tall as
// the letters beside it. Its accessible interface is the push button's.
class BubbleButton : public QPushButton {
protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        option.text.clear();
        painter.drawControl(QStyle::CE_PushButton, option);
        painter.setPen(palette().color(QPalette::ButtonText));
        draw_text_with_emoji(&painter, rect(), Qt::AlignCenter, text(), font());
    }
};

// 8 per character, counted in code points so that an emoji counts once, and at least 70; wider
// where the label, drawn in `font`, would not keep BUBBLE_LABEL_ROOM from both ends.
int bubble_width(const QString& label, const QFont& font) {
    const auto code_points = static_cast<int>(label.toUcs4().size());
    // Measured as the font draws it: the larger sparkle still keeps clear of the ends.
    const int drawn = QFontMetrics(font).horizontalAdvance(label) + 2 * BUBBLE_LABEL_ROOM;
    return std::max({70, 8 * code_points, drawn});
}

bool is_placeholder(const QString& label) {
    return label == SCANNING_LABEL || label == NO_RESULTS_LABEL || label == EVERYTHING_CLEAN_LABEL;
}

} // namespace

QString placeholder_text(const QString& label) {
    return QCoreApplication::translate("vazere::FilterBar", label.toUtf8().constData());
}

FilterBar::FilterBar(QWidget* parent) : QWidget(parent), selected_label_(ALL_FILTER) {
    setObjectName(QStringLiteral("filter_bar"));
    auto* row = tight_layout<QHBoxLayout>(this);

    // The label and the bulk buttons keep to the first line of bubbles when the bubbles wrap.
    auto* title = new QLabel(tr("Filters:"));
    title->setFont(pixel_font(12, true));
    title->setContentsMargins(5, 0, 10, 0);
    title->setFixedHeight(BUBBLE_HEIGHT);
    row->addWidget(title, 0, Qt::AlignTop);

    // Bubbles that do not fit the bar's width go on to a next line rather than over each other.
    bubbles_ = new QWidget;
    bubbles_->setObjectName(QStringLiteral("bubbles_container"));
    auto* bubbles = new FlowLayout(bubbles_, BUBBLES_LEAST_WIDTH, 10, 6);
    bubbles->setContentsMargins(5, 0, 5, 0); // each bubble has 5 on both sides
    row->addWidget(bubbles_, 1);

    check_none_ = make_bulk_button(tr("☐ None"), "check_none_button", 68, tr("Uncheck all shown rows"),
                                   QStringLiteral("Ctrl+Shift+A"));
    check_all_ = make_bulk_button(tr("☑ All"), "check_all_button", 62, tr("Check all shown rows"),
                                  QStringLiteral("Ctrl+A"));
    check_none_->setToolTip(tr("Uncheck all shown (Ctrl+Shift+A)"));
    check_all_->setToolTip(tr("Check all shown (Ctrl+A)"));
    connect(check_none_, &QPushButton::clicked, this, &FilterBar::check_none_requested);
    connect(check_all_, &QPushButton::clicked, this, &FilterBar::check_all_requested);
    auto* check_all_key = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_A), this);
    connect(check_all_key, &QShortcut::activated, check_all_, &QPushButton::click);
    auto* check_none_key = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A), this);
    connect(check_none_key, &QShortcut::activated, check_none_, &QPushButton::click);
    auto* bulk = new QWidget;
    auto* bulk_row = tight_layout<QHBoxLayout>(bulk);
    bulk_row->setContentsMargins(2, (BUBBLE_HEIGHT - BULK_HEIGHT) / 2, 2, 0);
    bulk_row->addWidget(check_none_);
    bulk_row->addSpacing(8);
    bulk_row->addWidget(check_all_);
    row->addWidget(bulk, 0, Qt::AlignTop);
}

void FilterBar::show_bubbles(const std::vector<QString>& categories) {
    for (const auto& [label, bubble] : bubble_buttons_) {
        // Out of the bar at once; destroyed later, in case a bubble's own click got here.
        bubble->hide();
        bubble->setParent(nullptr);
        bubble->deleteLater();
    }
    bubble_buttons_.clear();

    auto* bubbles = static_cast<FlowLayout*>(bubbles_->layout());
    for (const QString& label : categories) {
        // The properties come before the text, whose change notice may already make the
        // accessible interface that they choose.
        auto* bubble = new BubbleButton;
        bubble->setProperty("bubble", true);
        bubble->setProperty("selected", false);
        bubble->setProperty("focus_radius", 14);
        if (is_placeholder(label)) {
            // Names the list's state and does nothing: read as text, and skipped by Tab.
            bubble->setProperty("placeholder", true);
            bubble->setFocusPolicy(Qt::NoFocus);
        } else {
            bubble->setAccessibleName(tr("Filter: %1").arg(label));
            bubble->setAccessibleDescription(label == ALL_FILTER ? tr("Shows the rows of every category")
                                                                 : tr("Shows only the %1 rows").arg(label));
            bubble->setToolTip(label == ALL_FILTER ? tr("Show every category")
                                                   : tr("Show only %1").arg(label));
        }
        const QString shown = is_placeholder(label) ? placeholder_text(label) : label;
        bubble->setText(shown);
        bubble->setFixedSize(bubble_width(shown, bubble->font()), BUBBLE_HEIGHT);
        bubble->setCursor(Qt::PointingHandCursor);
        connect(bubble, &QPushButton::clicked, this, [this, label] {
            if (!is_placeholder(label)) {
                select(label);
                Q_EMIT filter_chosen(active_filter());
            }
        });
        bubbles->addWidget(bubble);
        bubble_buttons_.emplace_back(label, bubble);
    }
    if (!categories.empty()) {
        select(categories.front());
    }
    Q_EMIT bubbles_changed();
}

CategoryFilter FilterBar::active_filter() const {
    if (selected_label_ == ALL_FILTER || is_placeholder(selected_label_)) {
        return CategoryFilter::all();
    }
    return CategoryFilter::only(selected_label_.toStdString());
}

void FilterBar::select(const QString& selected) {
    selected_label_ = selected;
    for (const auto& [label, bubble] : bubble_buttons_) {
        set_chosen(bubble, label == selected);
    }
}

void FilterBar::set_usable(bool usable) {
    for (const auto& [label, bubble] : bubble_buttons_) {
        bubble->setEnabled(usable);
    }
    check_none_->setEnabled(usable);
    check_all_->setEnabled(usable);
}

std::vector<QString> FilterBar::labels() const {
    std::vector<QString> labels;
    for (const auto& [label, bubble] : bubble_buttons_) {
        labels.push_back(label);
    }
    return labels;
}

QPushButton* FilterBar::bubble(const QString& label) const {
    for (const auto& [bubble_label, bubble] : bubble_buttons_) {
        if (bubble_label == label) {
            return bubble;
        }
    }
    return nullptr;
}

std::vector<QWidget*> FilterBar::focus_chain() const {
    std::vector<QWidget*> chain;
    for (const auto& [label, bubble] : bubble_buttons_) {
        chain.push_back(bubble);
    }
    chain.insert(chain.end(), {check_none_, check_all_});
    return chain;
}

} // namespace vazere
