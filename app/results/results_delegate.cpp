/*
 * Paints the two kinds of item in the results list: a top-level row as its own rounded panel, and
 * an entry or note line as one slice of a rounded children panel shared with its sibling lines.
 * row_geometry and line_geometry turn an item's rectangle and its model data into the rectangles
 * of its parts. The paint functions, row_area, on_line_check_box and path_elided all use those
 * same rectangles, so hit tests and elision checks match what is drawn. Fonts and their metrics
 * are built once in the constructor, and the caller sets dark_ and hover_point_ before painting to
 * choose colours and the expand button's hover fill.
 */
#include "results_delegate.h"

#include "colours.h"
#include "fonts.h"
#include "results_model.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace vazere {

namespace {

// Outer spacing of a row wrapper and of the panels inside it.
constexpr int WRAPPER_SIDE = 4;
constexpr int WRAPPER_TOP = 2;
// A 40-high panel with WRAPPER_TOP above it and the same 2 below it makes the 44 of ROW_HEIGHT.
constexpr int PANEL_HEIGHT = 40;
constexpr int PANEL_RADIUS = 8;
constexpr int CELL_HEIGHT = 28; // labels and the expand button; cells keep 6 above and below

// ROW_BOX and LINE_BOX are the sides of the check boxes on rows and on entry lines, and
// SIZE_TEXT_WIDTH is the least width of a row's size column.
constexpr int ROW_BOX = 24;
constexpr int LINE_BOX = 20;
constexpr int SIZE_TEXT_WIDTH = 72;
// As tall as CELL_HEIGHT, so the button fills the band its row's cells sit in.
constexpr int EXPAND_SIZE = 28;
constexpr int BADGE_RADIUS = 5;
constexpr int BADGE_TEXT_INSET = 5; // the label's own inset beside its text, as wide as its corner

// The expand button's mark: a chevron of two strokes, pointing right (collapsed) or down
// (expanded), its long side MARK_LONG and its short side half that, centred in the button.
constexpr qreal MARK_LONG = 10.0;
constexpr qreal MARK_PEN = 2.0;
// An emoji in the fallback font is drawn smaller than the letters of the same font size; this
// size draws the entry icons as tall as the line's letters from ascender to descender.
constexpr int ICON_PIXEL_SIZE = 13;

// WARNING_LEFT is measured from the panel's own left edge, not from the inset inner area.
constexpr int LINE_SIDE = 8; // a line's spacing inside the children panel
constexpr int LINE_TOP = 1;
constexpr int WARNING_LEFT = 12;

// A square of `side` at x `left`, centred vertically in `band`; for example, a band at top 6 and
// 28 high with side 24 gives a top of 6 + 2 = 8, and an odd leftover rounds the top up by less
// than a pixel.
QRect centred_box(int left, const QRect& band, int side) {
    return {left, band.top() + (band.height() - side) / 2, side, side};
}

// The same one-space padding the constructor measures, so the widths it finds match the text that
// is drawn.
QString badge_text(const QModelIndex& index) {
    return QLatin1Char(' ') + index.data(ResultsModel::CategoryRole).toString() + QLatin1Char(' ');
}

// The model answers KindRole with the integer value of a LineKind.
LineKind kind_of(const QModelIndex& index) {
    return static_cast<LineKind>(index.data(ResultsModel::KindRole).toInt());
}

// Used only on entry and note lines: true for the last child of its row, which carries the gap
// below the children panel.
bool is_last_line(const QModelIndex& index) {
    return index.row() == index.model()->rowCount(index.parent()) - 1;
}

} // namespace

// The metrics are built from the fonts that are declared before them, which is why those fonts are
// already made when the metrics are initialised. The loop finds the widest padded category name
// plus both insets, so every badge gets one width.
ResultsDelegate::ResultsDelegate(QObject* parent)
    : QStyledItemDelegate(parent), badge_font_(pixel_font(9, true)), row_font_(pixel_font(11, true)),
      line_font_(pixel_font(10, false)), line_size_font_(pixel_font(10, true)),
      icon_font_(pixel_font(ICON_PIXEL_SIZE, false)), badge_metrics_(badge_font_), row_metrics_(row_font_),
      line_metrics_(line_font_), line_size_metrics_(line_size_font_), icon_metrics_(icon_font_) {
    for (const Category& category : CATEGORIES) {
        const QString text = QLatin1Char(' ') + QString::fromStdString(category.name) + QLatin1Char(' ');
        badge_width_ = std::max(badge_width_, badge_metrics_.horizontalAdvance(text) + 2 * BADGE_TEXT_INSET);
    }
}

int ResultsDelegate::icon_room(const QString& icon) const {
    // The icon, then the two spaces that part it from the name.
    return icon_metrics_.horizontalAdvance(icon) + line_metrics_.horizontalAdvance(QStringLiteral("  "));
}

// Uses the same widths that painting uses. A row's path is compared with its path rectangle. An
// entry's icon room plus its name is compared with the label, because paint_line gives the icon
// its room first and elides the name into the rest. A note is never reported as elided.
bool ResultsDelegate::path_elided(const QRect& item_rect, const QModelIndex& index) const {
    switch (kind_of(index)) {
    case LineKind::row:
        return row_metrics_.horizontalAdvance(index.data(ResultsModel::PathTextRole).toString()) >
               row_geometry(item_rect, index).path.width();
    case LineKind::entry: {
        const QString icon = index.data(ResultsModel::EntryIconRole).toString();
        const int name_width =
            line_metrics_.horizontalAdvance(index.data(ResultsModel::EntryNameRole).toString());
        return icon_room(icon) + name_width > line_geometry(item_rect, index).label.width();
    }
    case LineKind::note:
        break;
    }
    return false;
}

// Lays out the parts from left to right: the check box 10 in from the panel, the badge 8 past it,
// the size 10 past the badge, and the path 10 past the size, running up to 4 before the expand
// button, which is pinned 8 from the panel's right edge. For example, an item at x 0 and 600 wide
// gives a panel from 4 to 595, the box at 14 to 37, the badge at 46, and the button at 560.
ResultsDelegate::RowGeometry ResultsDelegate::row_geometry(const QRect& item_rect,
                                                           const QModelIndex& index) const {
    RowGeometry g;
    g.panel = QRect(item_rect.left() + WRAPPER_SIDE, item_rect.top() + WRAPPER_TOP,
                    item_rect.width() - 2 * WRAPPER_SIDE, PANEL_HEIGHT);
    // A CELL_HEIGHT strip centred in the panel, starting (40 − 28) / 2 = 6 below the panel's top;
    // every cell shares its top.
    const QRect band(g.panel.left(), g.panel.top() + (PANEL_HEIGHT - CELL_HEIGHT) / 2, g.panel.width(),
                     CELL_HEIGHT);

    g.check_box = centred_box(g.panel.left() + 10, band, ROW_BOX);
    // A name outside the catalogue still gets all of its badge.
    const int badge_width =
        std::max(badge_width_, badge_metrics_.horizontalAdvance(badge_text(index)) + 2 * BADGE_TEXT_INSET);
    // QRect::right() is left + width − 1, so right() + 1 is the first x past the box, and the same
    // holds for every "+ 1" below.
    g.badge = QRect(g.check_box.right() + 1 + 4 + 4, band.top(), badge_width, CELL_HEIGHT);
    // A size text wider than its column widens it, as a label grows to fit its text.
    const int size_width = std::max(
        SIZE_TEXT_WIDTH, row_metrics_.horizontalAdvance(index.data(ResultsModel::SizeTextRole).toString()));
    g.size = QRect(g.badge.right() + 1 + 10, band.top(), size_width, CELL_HEIGHT);
    g.expand_button = QRect(g.panel.right() + 1 - 8 - EXPAND_SIZE, band.top(), EXPAND_SIZE, EXPAND_SIZE);
    const int path_left = g.size.right() + 1 + 10;
    // Clamped at zero so that a narrow item gives an empty path rather than a negative width.
    g.path = QRect(path_left, band.top(), std::max(0, g.expand_button.left() - 4 - path_left), CELL_HEIGHT);
    return g;
}

// The panel leaves off the last line's extra 2 so that gap stays unpainted. Inside the inner area,
// an entry gets its box 8 in, an optional size text right-aligned 10 from the inner's end at its
// own width, and a label from 6 past the box to 2 before the size, or to 2 before the inner's end
// when there is no size.
ResultsDelegate::LineGeometry ResultsDelegate::line_geometry(const QRect& item_rect,
                                                             const QModelIndex& index) const {
    LineGeometry g;
    const int extra = is_last_line(index) ? LAST_LINE_EXTRA : 0;
    g.panel = QRect(item_rect.left() + WRAPPER_SIDE, item_rect.top(), item_rect.width() - 2 * WRAPPER_SIDE,
                    item_rect.height() - extra);
    const QRect inner = g.panel.adjusted(LINE_SIDE, LINE_TOP, -LINE_SIDE, -LINE_TOP);
    // A note keeps a null check box and size rectangle; callers check the kind before using the
    // box.
    if (kind_of(index) == LineKind::note) {
        g.label =
            QRect(g.panel.left() + WARNING_LEFT, inner.top(), inner.width() - WARNING_LEFT, inner.height());
        return g;
    }
    g.check_box = centred_box(inner.left() + 8, inner, LINE_BOX);
    const QString size_text = index.data(ResultsModel::EntrySizeTextRole).toString();
    int label_right = inner.right() - 2;
    if (!size_text.isEmpty()) {
        const int width = line_size_metrics_.horizontalAdvance(size_text);
        g.size = QRect(inner.right() + 1 - 10 - width, inner.top(), width, inner.height());
        label_right = g.size.left() - 1 - 2;
    }
    const int label_left = g.check_box.right() + 1 + 4 + 2;
    // The + 1 turns the inclusive right edge into a width.
    g.label = QRect(label_left, inner.top(), std::max(0, label_right - label_left + 1), inner.height());
    return g;
}

// The first part that holds the point wins. A point in the panel but between parts counts as
// panel, and a point in the wrapper margin outside the panel counts as none.
ResultsDelegate::RowArea ResultsDelegate::row_area(const QRect& item_rect, const QModelIndex& index,
                                                   const QPoint& point) const {
    const RowGeometry g = row_geometry(item_rect, index);
    if (!g.panel.contains(point)) {
        return RowArea::none;
    }
    if (g.check_box.contains(point)) {
        return RowArea::check_box;
    }
    if (g.badge.contains(point)) {
        return RowArea::badge;
    }
    if (g.size.contains(point)) {
        return RowArea::size;
    }
    if (g.expand_button.contains(point)) {
        return RowArea::expand_button;
    }
    if (g.path.contains(point)) {
        return RowArea::path;
    }
    return RowArea::panel;
}

bool ResultsDelegate::on_line_check_box(const QRect& item_rect, const QModelIndex& index,
                                        const QPoint& point) const {
    return kind_of(index) == LineKind::entry && line_geometry(item_rect, index).check_box.contains(point);
}

// Heights are fixed whatever the content: 44 for a row, 36 for a line, and 38 for the last line,
// which also holds the gap below the panel. The width follows the option's rectangle, clamped at
// zero.
QSize ResultsDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const int width = std::max(option.rect.width(), 0);
    if (kind_of(index) == LineKind::row) {
        return {width, ROW_HEIGHT};
    }
    return {width, LINE_HEIGHT + (is_last_line(index) ? LAST_LINE_EXTRA : 0)};
}

void ResultsDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    // Saving and restoring keeps the opacity, pens, brushes, fonts and clips set below from
    // reaching the next item painted.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (!(option.state & QStyle::State_Enabled)) {
        painter->setOpacity(0.5); // a list that takes no action while a cleaning runs
    }
    if (kind_of(index) == LineKind::row) {
        paint_row(painter, option, index);
    } else {
        paint_line(painter, option, index);
    }
    painter->restore();
}

// The radius is a quarter of the side, and the outline is inset by half the 3 pen so the stroke
// stays inside the box. The mark's points are fractions of the side, so one drawing serves both
// the 24 box and the 20 box, and its pen is s / 8: 3 on a row and 2.5 on a line.
void ResultsDelegate::paint_check_box(QPainter* painter, const QRect& box, Qt::CheckState state) const {
    // Drawn like the toolkit's check box: a rounded frame of 3, filled with a tick when checked and
    // with a bar when partly checked.
    const qreal radius = box.width() / 4.0;
    const bool filled = state != Qt::Unchecked;
    const QColor frame = filled ? colours::BUTTON.pick(dark_) : colours::BUTTON_BORDER.pick(dark_);
    const QRectF outline = QRectF(box).adjusted(1.5, 1.5, -1.5, -1.5);
    painter->setPen(QPen(frame, 3));
    painter->setBrush(filled ? QBrush(frame) : QBrush(Qt::NoBrush));
    painter->drawRoundedRect(outline, radius, radius);
    if (!filled) {
        return;
    }
    const qreal s = box.width();
    QPainterPath mark;
    if (state == Qt::Checked) {
        mark.moveTo(box.left() + s * 0.27, box.top() + s * 0.52);
        mark.lineTo(box.left() + s * 0.44, box.top() + s * 0.69);
        mark.lineTo(box.left() + s * 0.74, box.top() + s * 0.33);
    } else {
        mark.moveTo(box.left() + s * 0.28, box.top() + s * 0.5);
        mark.lineTo(box.left() + s * 0.72, box.top() + s * 0.5);
    }
    painter->setPen(
        QPen(colours::BUTTON_TEXT.pick(dark_), s / 8.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(mark);
}

// Paints in layer order: panel fill, focus ring, check box, badge, size, path, expand button.
void ResultsDelegate::paint_row(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    const RowGeometry g = row_geometry(option.rect, index);

    painter->setPen(Qt::NoPen);
    painter->setBrush(colours::ROW_FILL.pick(dark_));
    painter->drawRoundedRect(g.panel, PANEL_RADIUS, PANEL_RADIUS);
    if (option.state & QStyle::State_HasFocus) {
        painter->setPen(QPen(colours::FOCUS_RING.pick(dark_), 1.5));
        painter->setBrush(Qt::NoBrush);
        // Inset by half the 1.5 pen so the ring lies inside the panel's edge.
        painter->drawRoundedRect(QRectF(g.panel).adjusted(0.75, 0.75, -0.75, -0.75), PANEL_RADIUS,
                                 PANEL_RADIUS);
    }

    paint_check_box(painter, g.check_box, index.data(Qt::CheckStateRole).value<Qt::CheckState>());

    painter->setPen(Qt::NoPen);
    painter->setBrush(index.data(ResultsModel::BadgeColourRole).value<QColor>());
    painter->drawRoundedRect(g.badge, BADGE_RADIUS, BADGE_RADIUS);
    painter->setFont(badge_font_);
    // The text colour is picked against the badge's own fill, which varies by category.
    painter->setPen(colours::text_on_fill(index.data(ResultsModel::BadgeColourRole).value<QColor>()));
    painter->drawText(g.badge, Qt::AlignCenter, badge_text(index));

    painter->setFont(row_font_);
    painter->setPen(colours::SIZE.pick(dark_));
    const QString size_text = index.data(ResultsModel::SizeTextRole).toString();
    painter->drawText(g.size, Qt::AlignRight | Qt::AlignVCenter, size_text);
    painter->setPen(colours::TEXT.pick(dark_));
    const QString path_text = index.data(ResultsModel::PathTextRole).toString();
    // Middle elision keeps both the start and the end of a long path.
    painter->drawText(g.path, Qt::AlignLeft | Qt::AlignVCenter,
                      row_metrics_.elidedText(path_text, Qt::ElideMiddle, g.path.width()));

    // The default hover point of (−1, −1) lies outside every button, so no button shows the hover
    // fill until the view sets a point.
    const bool hovered = g.expand_button.contains(hover_point_);
    painter->setPen(Qt::NoPen);
    painter->setBrush((hovered ? colours::EXPAND_HOVER : colours::EXPAND_FILL).pick(dark_));
    painter->drawRoundedRect(g.expand_button, PANEL_RADIUS, PANEL_RADIUS);
    paint_expand_mark(painter, g.expand_button, index.data(ResultsModel::ExpandedRole).toBool());
}

// Collapsed, the mark is a ">" 10 high and 5 wide; expanded, it is a "v" 10 wide and 5 high. Both
// are centred on the button's centre.
void ResultsDelegate::paint_expand_mark(QPainter* painter, const QRect& button, bool expanded) const {
    // Drawn rather than written: the font's "›" and "⌄" are a few pixels small and sit off centre.
    const QPointF centre = QRectF(button).center();
    const qreal half_long = MARK_LONG / 2;
    const qreal half_short = MARK_LONG / 4;
    QPainterPath mark;
    if (expanded) {
        mark.moveTo(centre.x() - half_long, centre.y() - half_short);
        mark.lineTo(centre.x(), centre.y() + half_short);
        mark.lineTo(centre.x() + half_long, centre.y() - half_short);
    } else {
        mark.moveTo(centre.x() - half_short, centre.y() - half_long);
        mark.lineTo(centre.x() + half_short, centre.y());
        mark.lineTo(centre.x() - half_short, centre.y() + half_long);
    }
    painter->setPen(
        QPen(colours::EXPAND_TEXT.pick(dark_), MARK_PEN, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(mark);
}

void ResultsDelegate::paint_line(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    const LineGeometry g = line_geometry(option.rect, index);

    // This line's slice of the children panel: only the first and the last line show its corners.
    const bool first = index.row() == 0;
    const bool last = is_last_line(index);
    // Lines other than the first reach PANEL_RADIUS above their slice, and lines other than the
    // last reach it below. Under the clip to the slice, those rounded corners fall outside, so
    // neighbouring slices join with straight edges and only the panel's outer ends look rounded.
    const QRect shape = g.panel.adjusted(0, first ? 0 : -PANEL_RADIUS, 0, last ? 0 : PANEL_RADIUS);
    painter->save();
    painter->setClipRect(g.panel);
    painter->setPen(Qt::NoPen);
    painter->setBrush(colours::CHILDREN_FILL.pick(dark_));
    painter->drawRoundedRect(shape, PANEL_RADIUS, PANEL_RADIUS);
    painter->restore();

    // A note has no box, focus ring or size. Its colour comes from WarningRole: the size colour
    // for a denied listing and the note colour for one still pending.
    if (kind_of(index) == LineKind::note) {
        painter->setFont(line_font_);
        painter->setPen(index.data(ResultsModel::WarningRole).toBool() ? colours::SIZE.pick(dark_)
                                                                       : colours::NOTE_TEXT.pick(dark_));
        painter->drawText(g.label, Qt::AlignLeft | Qt::AlignVCenter, index.data(Qt::DisplayRole).toString());
        return;
    }

    if (option.state & QStyle::State_HasFocus) {
        painter->setPen(QPen(colours::FOCUS_RING.pick(dark_), 1.5));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(g.panel).adjusted(LINE_SIDE / 2.0, 1.5, -LINE_SIDE / 2.0, -1.5), 4,
                                 4);
    }
    paint_check_box(painter, g.check_box, index.data(Qt::CheckStateRole).value<Qt::CheckState>());

    const QString icon = index.data(ResultsModel::EntryIconRole).toString();
    painter->setFont(icon_font_);
    painter->setPen(colours::TEXT.pick(dark_));
    // The icon's area is capped at the label's width, so on a very narrow line the name's area
    // shrinks to nothing instead of starting past the label.
    const QRect icon_area(g.label.left(), g.label.top(), std::min(g.label.width(), icon_room(icon)),
                          g.label.height());
    painter->drawText(icon_area, Qt::AlignLeft | Qt::AlignVCenter, icon);
    painter->setFont(line_font_);
    const QRect name_area = g.label.adjusted(icon_area.width(), 0, 0, 0);
    painter->drawText(name_area, Qt::AlignLeft | Qt::AlignVCenter,
                      line_metrics_.elidedText(index.data(ResultsModel::EntryNameRole).toString(),
                                               Qt::ElideRight, name_area.width()));
    // An empty size rectangle is how line_geometry marks a line without a size text.
    if (!g.size.isEmpty()) {
        painter->setFont(line_size_font_);
        painter->setPen(colours::SIZE.pick(dark_));
        painter->drawText(g.size, Qt::AlignRight | Qt::AlignVCenter,
                          index.data(ResultsModel::EntrySizeTextRole).toString());
    }
}

} // namespace vazere
