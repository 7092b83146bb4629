/*
 * Builds the tips card. It is a framed grid with the previous arrow on the left, the title, the
 * wrapping text and a row of dot labels in the middle column, and the next arrow on the right. The
 * constructor shows the first tip and makes one dot per tip. turn moves the current index with
 * wrap-around and rewrites the title, the text and every dot's glyph and accessible name. It also
 * thickens the border for a moment through a property the style sheet selects on. The timer that
 * thins the border again comes from run_later_, which set_run_later may replace after
 * construction.
 */
#include "tips_carousel.h"

#include "fonts.h"
#include "grid_cell.h"
#include "style.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace vazere {

namespace {

const QString CURRENT_DOT = QStringLiteral("●");
const QString OTHER_DOT = QStringLiteral("○");
// How long, in milliseconds, the border stays at width 3 after a turn before the delayed call sets
// it back to 1.
constexpr int FLASH_MS = 150;

// A label that breaks its lines at `wrap_width` and asks for no more width than its text needs up
// to there, so that a short text keeps its natural width.
class WrappingLabel : public QLabel {
public:
    WrappingLabel(const QString& text, int wrap_width) : QLabel(text), wrap_width_(wrap_width) {
        setWordWrap(true);
        setMaximumWidth(wrap_width);
    }

    // The width is the text's one-line advance plus margins plus one pixel, capped at wrap_width_.
    // With a cap of 480 and no margins, a 300-pixel text asks for 301, and a 900-pixel text asks
    // for 480 with the height of its lines wrapped at that width.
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
    // index counts from zero, so the first of three dots reads "Tip 1 of 3", and the current one
    // adds ", shown".
    const QString text = current ? TipsCarousel::tr("Tip %1 of %2, shown") : TipsCarousel::tr("Tip %1 of %2");
    return text.arg(index + 1).arg(count);
}

} // namespace

std::vector<Tip> TipsCarousel::program_tips() {
    return {
        {tr("Delete Consequences"),
         tr("You will free up space, but might lose local chat histories and plugin configurations.")},
        {tr("Usage Tips"), tr("Scan weekly to keep your system optimized. Use 'Custom "
                              "Folder' for specific project cleanups.")},
        {tr("Pro Optimization"), tr("For a full cleanup, close your IDE (Cursor, VSCode) "
                                    "before cleaning temporary files.")},
    };
}

// tips_ must hold at least one tip: the constructor reads front(), and turn takes its size as a
// modulus.
TipsCarousel::TipsCarousel(std::vector<Tip> tips, QWidget* parent)
    : QFrame(parent), tips_(std::move(tips)), run_later_(run_later_on(this)) {
    setObjectName(QStringLiteral("info_bubble"));
    set_border_width(1);
    // Column 1 takes all spare width, so the arrow columns 0 and 2 stay at their fixed size while
    // the text column grows.
    auto* grid = tight_layout<QGridLayout>(this);
    grid->setColumnStretch(1, 1);

    const Tip& card = tips_.front();
    previous_ = make_arrow(QStringLiteral("❮"), "info_previous", tr("Previous tip"));
    previous_->setToolTip(tr("Show the previous tip"));
    connect(previous_, &QPushButton::clicked, this, [this] { turn(-1); });
    place(grid, previous_, 0, 0, {8, 0, 0, 0}, Qt::AlignCenter, 2, 1);

    title_ = new QLabel(card.title);
    title_->setObjectName(QStringLiteral("info_title"));
    title_->setFont(pixel_font(13, true));
    place(grid, title_, 0, 1, {8, 8, 0, 0});

    // The text breaks at 480 pixels, while a short tip keeps its natural width instead of
    // stretching to the cap.
    text_ = new WrappingLabel(card.text, 480);
    text_->setObjectName(QStringLiteral("info_text"));
    text_->setFont(pixel_font(10));
    text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    place(grid, text_, 1, 1, {8, 2, 0, 4}, Qt::AlignLeft);

    next_ = make_arrow(QStringLiteral("❯"), "info_next", tr("Next tip"));
    next_->setToolTip(tr("Show the next tip"));
    connect(next_, &QPushButton::clicked, this, [this] { turn(1); });
    place(grid, next_, 0, 2, {0, 0, 8, 0}, Qt::AlignCenter, 2, 1);

    auto* dots = new QWidget;
    auto* dots_row = tight_layout<QHBoxLayout>(dots);
    // Dot 0 starts as the current one, matching current_ = 0 and the first card shown above.
    for (std::size_t index = 0; index < tips_.size(); ++index) {
        auto* dot = new QLabel(index == 0 ? CURRENT_DOT : OTHER_DOT);
        dot->setAccessibleName(dot_name(index, tips_.size(), index == 0));
        dot->setFont(pixel_font(9));
        dot->setContentsMargins(2, 0, 2, 0);
        dots_row->addWidget(dot);
        dots_.push_back(dot);
    }
    place(grid, dots, 2, 1, {8, 0, 0, 6}, Qt::AlignLeft);
}

void TipsCarousel::turn(int direction) {
    const int count = static_cast<int>(tips_.size());
    // Adding count before the second modulo keeps the index non-negative, since % keeps the sign
    // of its left operand. With three tips and current_ 0, turning -1 gives ((-1 % 3) + 3) % 3 =
    // 2, the last tip.
    current_ = ((current_ + direction) % count + count) % count;
    const Tip& card = tips_[static_cast<std::size_t>(current_)];

    // Every turn flashes on its own timer; an earlier timer may end a later turn's flash.
    set_border_width(3);
    run_later_(FLASH_MS, [this] { set_border_width(1); });

    title_->setText(card.title);
    text_->setText(card.text);
    // Every dot is rewritten, not only the old and the new one, so glyphs and spoken names always
    // agree with current_.
    for (std::size_t index = 0; index < dots_.size(); ++index) {
        const bool current = static_cast<int>(index) == current_;
        dots_[index]->setText(current ? CURRENT_DOT : OTHER_DOT);
        dots_[index]->setAccessibleName(dot_name(index, dots_.size(), current));
    }
}

// Only the two arrows take part in the focus chain; the title, text and dots are not returned.
std::vector<QWidget*> TipsCarousel::focus_chain() const {
    return {previous_, next_};
}

// Sets the dynamic property that the style sheet's rules select on. Without restyle the sheet
// would not be re-evaluated, and the border would keep its old width.
void TipsCarousel::set_border_width(int width) {
    setProperty("border_width", width);
    restyle(this);
}

} // namespace vazere
