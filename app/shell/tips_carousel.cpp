// The tips carousel: three cards paged by two arrow buttons, with dots and a border flash.

#include "fonts.h"
#include "grid_cell.h"
#include "style.h"
#include "vazere_cleaner_app.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace vazere {

namespace {

const QString CURRENT_DOT = QStringLiteral("●");
const QString OTHER_DOT = QStringLiteral("○");
constexpr int FLASH_MS = 150;

// A label that breaks its lines at `wrap_width` and asks for no more width than its text needs up
// to there, so that a short text keeps its natural width.
class WrappingLabel : public QLabel {
public:
    WrappingLabel(const QString& text, int wrap_width) : QLabel(text), wrap_width_(wrap_width) {
        setWordWrap(true);
        setMaximumWidth(wrap_width);
    }

    QSize sizeHint() const override {
        const QMargins margins = contentsMargins();
        const int natural = fontMetrics().horizontalAdvance(text()) + margins.left() + margins.right();
        const int width = std::min(wrap_width_, natural + 1);
        return {width, heightForWidth(width)};
    }

private:
    int wrap_width_;
};

QPushButton* make_arrow(const QString& text, const char* object_name, const QString& accessible_name) {
    auto* arrow = new QPushButton(text);
    arrow->setObjectName(QLatin1String(object_name));
    arrow->setAccessibleName(accessible_name); // the arrow alone says nothing to a screen reader
    arrow->setFixedSize(28, 28);
    arrow->setCursor(Qt::PointingHandCursor);
    return arrow;
}

// What a screen reader says of a dot, instead of "black circle".
QString dot_name(std::size_t index, std::size_t count, bool current) {
    const QString text =
        current ? VazereCleanerApp::tr("Tip %1 of %2, shown") : VazereCleanerApp::tr("Tip %1 of %2");
    return text.arg(index + 1).arg(count);
}

} // namespace

void VazereCleanerApp::build_tips(QGridLayout* main_grid) {
    info_bubble = new QFrame;
    info_bubble->setObjectName(QStringLiteral("info_bubble"));
    set_info_border_width(1);
    auto* grid = tight_layout<QGridLayout>(info_bubble);
    grid->setColumnStretch(1, 1);

    const InfoState& card = info_states.front();
    info_previous = make_arrow(QStringLiteral("❮"), "info_previous", tr("Previous tip"));
    connect(info_previous, &QPushButton::clicked, this, [this] { navigate_slider(-1); });
    place(grid, info_previous, 0, 0, {8, 0, 0, 0}, Qt::AlignCenter, 2, 1);

    info_title = new QLabel(card.title);
    info_title->setObjectName(QStringLiteral("info_title"));
    info_title->setFont(pixel_font(13, true));
    place(grid, info_title, 0, 1, {8, 8, 0, 0});

    info_text = new WrappingLabel(card.text, 480);
    info_text->setObjectName(QStringLiteral("info_text"));
    info_text->setFont(pixel_font(10));
    info_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    place(grid, info_text, 1, 1, {8, 2, 0, 4}, Qt::AlignLeft);

    info_next = make_arrow(QStringLiteral("❯"), "info_next", tr("Next tip"));
    connect(info_next, &QPushButton::clicked, this, [this] { navigate_slider(1); });
    place(grid, info_next, 0, 2, {0, 0, 8, 0}, Qt::AlignCenter, 2, 1);

    auto* dots = new QWidget;
    auto* dots_row = tight_layout<QHBoxLayout>(dots);
    for (std::size_t index = 0; index < info_states.size(); ++index) {
        auto* dot = new QLabel(index == 0 ? CURRENT_DOT : OTHER_DOT);
        dot->setAccessibleName(dot_name(index, info_states.size(), index == 0));
        dot->setFont(pixel_font(9));
        dot->setContentsMargins(2, 0, 2, 0);
        dots_row->addWidget(dot);
        dots_labels.push_back(dot);
    }
    place(grid, dots, 2, 1, {8, 0, 0, 6}, Qt::AlignLeft);

    place(main_grid, info_bubble, 0, 0, {10, 5, 10, 5});
}

void VazereCleanerApp::navigate_slider(int direction) {
    const int count = static_cast<int>(info_states.size());
    current_info_index = ((current_info_index + direction) % count + count) % count;
    const InfoState& card = info_states[static_cast<std::size_t>(current_info_index)];

    // Every turn flashes on its own timer; an earlier timer may end a later turn's flash.
    set_info_border_width(3);
    run_later(FLASH_MS, [this] { set_info_border_width(1); });

    info_title->setText(card.title);
    info_text->setText(card.text);
    for (std::size_t index = 0; index < dots_labels.size(); ++index) {
        const bool current = static_cast<int>(index) == current_info_index;
        dots_labels[index]->setText(current ? CURRENT_DOT : OTHER_DOT);
        dots_labels[index]->setAccessibleName(dot_name(index, dots_labels.size(), current));
    }
}

void VazereCleanerApp::set_info_border_width(int width) {
    info_bubble->setProperty("border_width", width);
    restyle(info_bubble);
}

} // namespace vazere
