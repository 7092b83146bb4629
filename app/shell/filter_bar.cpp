#include "filter_bar.h"

#include "controls.h"
#include "emoji_text.h"
#include "flow_layout.h"
#include "fonts.h"
#include "grid_cell.h"
#include "results_model.h"
#include "style.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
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

// A bubble draws its label itself, so that an emoji is as tall as the letters beside it.
class BubbleButton : public ChoiceButton {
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

// The bubble that names the list's state: text, so that the sparkle of "Everything clean! ✨" is
// as tall as the letters beside it.
class PlaceholderBubble : public QLabel {
protected:
    void paintEvent(QPaintEvent* event) override {
        QFrame::paintEvent(event);
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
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
    // Out of the bar at once; destroyed later, in case a bubble's own click got here.
    const auto take_out = [](QWidget* bubble) {
        bubble->hide();
        bubble->setParent(nullptr);
        bubble->deleteLater();
    };
    for (const auto& [label, bubble] : bubble_buttons_) {
        take_out(bubble);
    }
    bubble_buttons_.clear();
    if (placeholder_ != nullptr) {
        take_out(placeholder_);
        placeholder_ = nullptr;
    }

    auto* bubbles = static_cast<FlowLayout*>(bubbles_->layout());
    if (categories.size() == 1 && is_placeholder(categories.front())) {
        // Names the list's state and does nothing: text, drawn as the chosen bubble, skipped by Tab.
        placeholder_ = new PlaceholderBubble;
        placeholder_->setProperty("bubble", true);
        placeholder_->setText(placeholder_text(categories.front()));
        placeholder_->setFixedSize(bubble_width(placeholder_->text(), placeholder_->font()), BUBBLE_HEIGHT);
        bubbles->addWidget(placeholder_);
        placeholder_label_ = categories.front();
        selected_label_ = categories.front();
        Q_EMIT bubbles_changed();
        return;
    }
    auto* group = new QButtonGroup(bubbles_);
    for (const QString& label : categories) {
        auto* bubble = new BubbleButton;
        // Checkable before the text, whose change notice may already make the accessible interface.
        bubble->setCheckable(true);
        bubble->setProperty("bubble", true);
        bubble->setProperty("focus_radius", 14);
        bubble->setAccessibleName(tr("Filter: %1").arg(label));
        bubble->setAccessibleDescription(label == ALL_FILTER ? tr("Shows the rows of every category")
                                                             : tr("Shows only the %1 rows").arg(label));
        bubble->setToolTip(label == ALL_FILTER ? tr("Show every category") : tr("Show only %1").arg(label));
        bubble->setText(label);
        bubble->setFixedSize(bubble_width(label, bubble->font()), BUBBLE_HEIGHT);
        bubble->setCursor(Qt::PointingHandCursor);
        group->addButton(bubble);
        // The bubble draws its label in its palette, which the style sheet sets by the check.
        connect(bubble, &QAbstractButton::toggled, bubble, [bubble] { restyle(bubble); });
        connect(bubble, &QPushButton::clicked, this, [this, label] {
            select(label);
            Q_EMIT filter_chosen(active_filter());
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
    const auto chosen = std::find_if(bubble_buttons_.begin(), bubble_buttons_.end(),
                                     [&](const auto& bubble) { return bubble.first == selected; });
    if (chosen != bubble_buttons_.end()) {
        chosen->second->setChecked(true); // the group unchecks the others
        return;
    }
    // No bubble of that name: none is checked, which an exclusive group allows only while it is not.
    if (QButtonGroup* group = bubble_buttons_.empty() ? nullptr : bubble_buttons_.front().second->group()) {
        group->setExclusive(false);
        for (const auto& [label, bubble] : bubble_buttons_) {
            bubble->setChecked(false);
        }
        group->setExclusive(true);
    }
}

void FilterBar::set_usable(bool usable) {
    for (const auto& [label, bubble] : bubble_buttons_) {
        bubble->setEnabled(usable);
    }
    if (placeholder_ != nullptr) {
        placeholder_->setEnabled(usable);
    }
    check_none_->setEnabled(usable);
    check_all_->setEnabled(usable);
}

std::vector<QString> FilterBar::labels() const {
    if (placeholder_ != nullptr) {
        return {placeholder_label_};
    }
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
