#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QPoint>
#include <QRect>
#include <QStyledItemDelegate>

namespace vazere {

// Paints the rows of the results list and the lines of their children panels, and tells which
// part of a row or line a point falls in. All geometry is relative to the item's rectangle.
class ResultsDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    // A row item: 2 above the row panel, the 40-high panel, and 2 below it (the space to the
    // next row, or the gap above the children panel).
    static constexpr int ROW_HEIGHT = 44;
    // An entry or warning line of a children panel; the last line also carries the 2 below the
    // panel.
    static constexpr int LINE_HEIGHT = 36;
    static constexpr int LAST_LINE_EXTRA = 2;

    enum class RowArea { none, check_box, badge, size, path, panel, expand_button };

    struct RowGeometry {
        QRect panel;
        QRect check_box;
        QRect badge;
        QRect size;
        QRect path;
        QRect expand_button;
    };

    struct LineGeometry {
        QRect panel; // this line's slice of the children panel
        QRect check_box;
        QRect label; // icon and name, or the warning
        QRect size;  // empty without a size text
    };

    explicit ResultsDelegate(QObject* parent = nullptr);

    bool dark() const { return dark_; }
    void set_dark(bool dark) { dark_ = dark; }
    // Where the mouse is, in the view's viewport; a point outside every item for none.
    void set_hover_point(const QPoint& point) { hover_point_ = point; }

    RowGeometry row_geometry(const QRect& item_rect, const QModelIndex& index) const;
    LineGeometry line_geometry(const QRect& item_rect, const QModelIndex& index) const;
    RowArea row_area(const QRect& item_rect, const QModelIndex& index, const QPoint& point) const;
    // True when `point` is on the check box of an entry line (a warning line has none).
    bool on_line_check_box(const QRect& item_rect, const QModelIndex& index, const QPoint& point) const;
    // True when a row's path, or an entry line's icon and name, is too wide for its place and is
    // drawn shortened with "…".
    bool path_elided(const QRect& item_rect, const QModelIndex& index) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Presses are the view's business; the delegate never edits.
    bool editorEvent(QEvent*, QAbstractItemModel*, const QStyleOptionViewItem&, const QModelIndex&) override {
        return false;
    }
    QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override {
        return nullptr;
    }

private:
    void paint_row(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void paint_line(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void paint_check_box(QPainter* painter, const QRect& box, Qt::CheckState state) const;
    void paint_expand_mark(QPainter* painter, const QRect& button, bool expanded) const;
    // An entry line's icon and the room it takes before the name.
    int icon_room(const QString& icon) const;

    bool dark_ = true;
    QPoint hover_point_{-1, -1};
    QFont badge_font_;
    QFont row_font_; // size and path
    QFont line_font_;
    QFont line_size_font_;
    QFont icon_font_; // an entry's icon, drawn as tall as the name beside it
    QFontMetrics badge_metrics_;
    QFontMetrics row_metrics_;
    QFontMetrics line_metrics_;
    QFontMetrics line_size_metrics_;
    QFontMetrics icon_metrics_;
    // The widest category's badge: one column for all, so that sizes and paths line up.
    int badge_width_ = 0;
};

} // namespace vazere
