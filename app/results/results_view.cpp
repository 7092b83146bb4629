#include "results_view.h"

#include "byte_text.h"
#include "colours.h"
#include "folder_opener.h"
#include "results_accessible.h"
#include "results_delegate.h"
#include "results_model.h"

#include <QAccessible>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStringList>
#include <QTimer>
#include <QToolTip>
#include <algorithm>

namespace vazere {

ResultsView::ResultsView(QWidget* parent)
    : QTreeView(parent), delegate_(new ResultsDelegate(this)), folder_opener_(new FolderOpener(this)) {
    setItemDelegate(delegate_);
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setIndentation(0);
    setUniformRowHeights(false); // rows and entry lines differ in height
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    header()->setStretchLastSection(true);
    set_dark(true);
    install_results_accessible();
}

ResultsView::~ResultsView() {
    // Qt drops the interface only later, from QWidget's destructor, when this is no longer a
    // ResultsView: it must not reach the view after this point.
    if (accessible_ != nullptr) {
        accessible_->view_destroyed();
    }
}

void ResultsView::setModel(QAbstractItemModel* model) {
    if (model_ != nullptr) {
        disconnect(model_, nullptr, this, nullptr);
    }
    model_ = qobject_cast<ResultsModel*>(model);
    QTreeView::setModel(model_);
    if (model_ != nullptr) {
        connect(model_, &ResultsModel::expansion_changed, this, &ResultsView::sync_expansion);
        connect(model_, &ResultsModel::rowsRemoved, this, &ResultsView::announce_lines_changed);
    }
    announce_lines_changed();
}

void ResultsView::set_dark(bool dark) {
    delegate_->set_dark(dark);
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Base, colours::RESULTS_PANEL.pick(dark));
    viewport()->setPalette(palette);
    viewport()->update();
}

void ResultsView::sync_expansion(const QModelIndex& row_index, bool expanded) {
    setExpanded(row_index, expanded);
    announce_lines_changed();
    if (accessible_ != nullptr && accessible_notices_wanted()) {
        if (QAccessibleInterface* line = accessible_->line(row_index)) {
            QAccessible::State changed;
            changed.expanded = true;
            QAccessibleStateChangeEvent state_event(line, changed);
            send_accessible_notice(state_event);
            QAccessibleEvent description_event(line, QAccessible::DescriptionChanged);
            send_accessible_notice(description_event);
        }
    }
}

void ResultsView::reset() {
    QTreeView::reset();
    announce_lines_changed();
}

void ResultsView::announce_lines_changed() {
    update_description();
    if (accessible_ == nullptr) {
        return;
    }
    accessible_->lines_changed();
    if (accessible_notices_wanted()) {
        QAccessibleEvent event(this, QAccessible::ObjectReorder);
        send_accessible_notice(event);
    }
}

void ResultsView::announce_check_changed(const QModelIndex& top_left, const QModelIndex& bottom_right) {
    if (accessible_ == nullptr || !accessible_notices_wanted()) {
        return;
    }
    // A bulk change is told for the current line only: one notice per line of ten thousand rows
    // would flood the screen reader, and the current line is the one being read.
    QModelIndex changed_line = top_left;
    if (top_left != bottom_right) {
        const QModelIndex current = currentIndex();
        const bool inside = current.isValid() && current.parent() == top_left.parent() &&
                            current.row() >= top_left.row() && current.row() <= bottom_right.row();
        changed_line = inside ? current : QModelIndex();
    }
    if (QAccessibleInterface* line = accessible_->line(changed_line)) {
        QAccessible::State changed;
        changed.checked = true;
        QAccessibleStateChangeEvent event(line, changed);
        send_accessible_notice(event);
    }
}

void ResultsView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) {
    QTreeView::rowsAboutToBeRemoved(parent, start, end);
    if (accessible_ != nullptr) {
        accessible_->lines_changed(); // its lines are about to go; told again once they have
    }
}

void ResultsView::rowsInserted(const QModelIndex& parent, int start, int end) {
    QTreeView::rowsInserted(parent, start, end);
    announce_lines_changed();
    if (parent.isValid() || model_ == nullptr) {
        return;
    }
    // A row shown again by a filter comes back as it was left, expanded or not.
    for (int row = start; row <= end; ++row) {
        const QModelIndex index = model_->index(row, 0);
        if (index.data(ResultsModel::ExpandedRole).toBool()) {
            setExpanded(index, true);
        }
    }
}

void ResultsView::dataChanged(const QModelIndex& top_left, const QModelIndex& bottom_right,
                              const QList<int>& roles) {
    // Checks and expansion never change a line's height. For a range the tree would still ask
    // every line for its height and place every line on screen one by one, which is quadratic
    // with lines of differing heights ("All" on 10,000 rows: a quarter of a second). Repainting
    // what is visible is all such a change needs.
    const bool same_geometry = !roles.isEmpty() && std::all_of(roles.begin(), roles.end(), [](int role) {
        return role == ResultsModel::CheckedRole || role == Qt::CheckStateRole ||
               role == ResultsModel::ExpandedRole;
    });
    if (same_geometry && top_left != bottom_right) {
        viewport()->update();
    } else {
        QTreeView::dataChanged(top_left, bottom_right, roles);
    }
    if (roles.contains(Qt::CheckStateRole)) {
        announce_check_changed(top_left, bottom_right);
    }
}

void ResultsView::set_empty_text(const QString& text) {
    empty_text_ = text;
    update_description();
    viewport()->update();
}

void ResultsView::set_usage_text(const QString& text) {
    usage_text_ = text;
    update_description();
}

void ResultsView::update_description() {
    const bool empty = model_ == nullptr || model_->rowCount() == 0;
    const QString& description = empty && !empty_text_.isEmpty() ? empty_text_ : usage_text_;
    if (accessibleDescription() != description) {
        setAccessibleDescription(description);
    }
}

void ResultsView::paintEvent(QPaintEvent* event) {
    QTreeView::paintEvent(event);
    if (!empty_text_.isEmpty() && model_ != nullptr && model_->rowCount() == 0) {
        QPainter painter(viewport());
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawText(viewport()->rect().adjusted(20, 20, -20, -20), Qt::AlignCenter | Qt::TextWordWrap,
                         empty_text_);
    }
    // The delegate rings the current line; with no line to ring, the list itself shows the focus.
    if (hasFocus() && !currentIndex().isValid()) {
        QPainter painter(viewport());
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(colours::FOCUS_RING.pick(delegate_->dark()), 2));
        painter.drawRoundedRect(QRectF(viewport()->rect()).adjusted(1, 1, -1, -1), 6, 6);
    }
}

QString ResultsView::tooltip_for(const QModelIndex& index) const {
    if (!index.isValid()) {
        return {};
    }
    QStringList lines;
    if (delegate_->path_elided(visualRect(index), index)) {
        lines.append(index.data(ResultsModel::PathTextRole).toString());
    }
    const QString facts = index.data(Qt::ToolTipRole).toString();
    if (!facts.isEmpty()) {
        lines.append(facts);
    }
    return lines.join(QLatin1Char('\n'));
}

QString ResultsView::tooltip_markup(const QString& text, const QFont& font) {
    // Rich text in a table as wide as the longest line, but no wider than about 80 characters:
    // a long path or sentence wraps there instead of the tip growing past the screen, and a
    // short tip keeps its lines whole.
    const QFontMetrics metrics(font);
    const QStringList lines = text.split(QLatin1Char('\n'));
    int widest = 0;
    QString cells;
    for (const QString& line : lines) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
        cells += QStringLiteral("<tr><td>") + line.toHtmlEscaped() + QStringLiteral("</td></tr>");
    }
    constexpr int PADDING = 2;
    // The table's width holds its cells' padding and a pixel of rounding besides the text.
    const int width = std::min(widest, metrics.averageCharWidth() * 80) + 2 * PADDING + 2;
    return QStringLiteral("<table width=\"%1\" cellspacing=\"0\" cellpadding=\"%2\">")
               .arg(width)
               .arg(PADDING) +
           cells + QStringLiteral("</table>");
}

bool ResultsView::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip) {
        return QTreeView::viewportEvent(event);
    }
    auto* help = static_cast<QHelpEvent*>(event);
    const QString text = tooltip_for(indexAt(help->pos()));
    if (text.isEmpty()) {
        QToolTip::hideText();
    } else {
        QToolTip::showText(help->globalPos(), tooltip_markup(text, QToolTip::font()), viewport(),
                           visualRect(indexAt(help->pos())));
    }
    return true;
}

void ResultsView::focusInEvent(QFocusEvent* event) {
    QTreeView::focusInEvent(event);
    viewport()->update(); // the ring of an empty list comes and goes with the focus
    // Qt tells of the list's focus once this returns, and of a current line only when it changes:
    // a screen reader that got the focus into the list would hear the list alone.
    QTimer::singleShot(0, this, &ResultsView::announce_current_line);
}

void ResultsView::announce_current_line() {
    if (!hasFocus() || accessible_ == nullptr || !accessible_notices_wanted()) {
        return;
    }
    if (QAccessibleInterface* line = accessible_->line(currentIndex())) {
        QAccessibleEvent focus(line, QAccessible::Focus);
        send_accessible_notice(focus);
    }
}

void ResultsView::focusOutEvent(QFocusEvent* event) {
    QTreeView::focusOutEvent(event);
    viewport()->update();
}

void ResultsView::press_at(const QPoint& point) {
    if (model_ == nullptr) {
        return;
    }
    const QModelIndex index = indexAt(point);
    if (!index.isValid()) {
        return;
    }
    setCurrentIndex(index);
    const QRect rect = visualRect(index);
    switch (model_->kind(index)) {
    case LineKind::row:
        switch (delegate_->row_area(rect, index, point)) {
        case ResultsDelegate::RowArea::check_box:
        case ResultsDelegate::RowArea::size:
        case ResultsDelegate::RowArea::path:
        case ResultsDelegate::RowArea::panel:
            model_->toggle_checked(index);
            break;
        case ResultsDelegate::RowArea::expand_button:
            model_->toggle_expand(index);
            break;
        case ResultsDelegate::RowArea::badge:
        case ResultsDelegate::RowArea::none:
            break;
        }
        break;
    case LineKind::entry:
        if (delegate_->on_line_check_box(rect, index, point)) {
            model_->toggle_checked(index);
        }
        break;
    case LineKind::note:
        break;
    }
}

void ResultsView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        press_at(event->position().toPoint());
    }
    event->accept();
}

// The second press of a double click arrives here; it is a press like any other.
void ResultsView::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
}

void ResultsView::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}

void ResultsView::mouseMoveEvent(QMouseEvent* event) {
    update_hover(event->position().toPoint());
    event->accept();
}

void ResultsView::leaveEvent(QEvent* event) {
    update_hover({-1, -1});
    QTreeView::leaveEvent(event);
}

void ResultsView::update_hover(const QPoint& point) {
    delegate_->set_hover_point(point);
    QModelIndex row;
    bool on_button = false;
    const QModelIndex index = point.x() >= 0 ? indexAt(point) : QModelIndex();
    if (model_ != nullptr && index.isValid() && model_->kind(index) == LineKind::row) {
        row = index;
        on_button =
            delegate_->row_area(visualRect(index), index, point) == ResultsDelegate::RowArea::expand_button;
    }
    if (row == hovered_row_ && on_button == hovering_button_) {
        return;
    }
    if (hovered_row_.isValid()) {
        viewport()->update(visualRect(hovered_row_));
    }
    if (row.isValid()) {
        viewport()->update(visualRect(row));
    }
    hovered_row_ = row;
    hovering_button_ = on_button;
}

void ResultsView::expand_or_collapse(const QModelIndex& row_index, bool expand) {
    if (row_index.data(ResultsModel::ExpandedRole).toBool() != expand) {
        model_->toggle_expand(row_index);
    }
}

void ResultsView::keyPressEvent(QKeyEvent* event) {
    const QModelIndex current = currentIndex();
    if (model_ == nullptr || !current.isValid()) {
        QTreeView::keyPressEvent(event);
        return;
    }
    const bool is_row = model_->kind(current) == LineKind::row;
    switch (event->key()) {
    case Qt::Key_Space:
        model_->toggle_checked(current);
        break;
    case Qt::Key_Right:
        if (is_row && !current.data(ResultsModel::ExpandedRole).toBool()) {
            expand_or_collapse(current, true);
        } else if (is_row && model_->rowCount(current) > 0) {
            setCurrentIndex(model_->index(0, 0, current));
        }
        break;
    case Qt::Key_Left:
        if (is_row) {
            expand_or_collapse(current, false);
        } else {
            setCurrentIndex(current.parent());
        }
        break;
    case Qt::Key_Plus:
    case Qt::Key_Minus:
    case Qt::Key_Asterisk:
        break; // the tree's own expansion shortcuts would bypass the model
    case Qt::Key_Menu:
        open_current_line_menu();
        break;
    case Qt::Key_F10:
        if (event->modifiers() != Qt::ShiftModifier) {
            QTreeView::keyPressEvent(event);
            return;
        }
        open_current_line_menu();
        break;
    default:
        QTreeView::keyPressEvent(event);
        return;
    }
    event->accept();
}

void ResultsView::contextMenuEvent(QContextMenuEvent* event) {
    if (event->reason() != QContextMenuEvent::Mouse) {
        // The platform's word for the Menu key, which some platforms send before the key itself.
        open_current_line_menu();
        event->accept();
        return;
    }
    const QModelIndex index = indexAt(event->pos());
    if (open_line_menu(index, event->globalPos()) != nullptr) {
        setCurrentIndex(index);
    }
    event->accept();
}

void ResultsView::open_current_line_menu() {
    const QModelIndex current = currentIndex();
    if (!current.isValid()) {
        return;
    }
    scrollTo(current);
    // Below the start of the line, where the eye already is and the menu hides nothing of it.
    const QRect line = visualRect(current);
    open_line_menu(current, viewport()->mapToGlobal(QPoint(line.left() + line.height() / 2, line.bottom())));
}

QMenu* ResultsView::open_line_menu(const QModelIndex& index, const QPoint& global_pos) {
    if (model_ == nullptr || model_->path_at(index) == nullptr ||
        (line_menu_ != nullptr && line_menu_->isVisible())) {
        return nullptr;
    }
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("results_line_menu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Held as a persistent index: should the list change while the menu is open, the command of a
    // line that went does nothing.
    const QPersistentModelIndex line(index);
    QAction* open = menu->addAction(tr("Open Folder"), this, [this, line] { open_folder(line); });
    open->setObjectName(QStringLiteral("open_folder_action"));
    QAction* copy = menu->addAction(tr("Copy Path"), this, [this, line] { copy_path(line); });
    copy->setObjectName(QStringLiteral("copy_path_action"));
    line_menu_ = menu;
    menu->popup(global_pos);
    return menu;
}

bool ResultsView::open_folder(const QModelIndex& index) {
    const std::string* path = model_ != nullptr ? model_->path_at(index) : nullptr;
    if (path == nullptr) {
        return false;
    }
    folder_opener_->show_item(*path);
    return true;
}

bool ResultsView::copy_path(const QModelIndex& index) {
    const std::string* path = model_ != nullptr ? model_->path_at(index) : nullptr;
    if (path == nullptr) {
        return false;
    }
    // The text for whatever takes text; the URI, which a text cannot always be, for whatever takes
    // files: it names the folder whatever bytes its path holds.
    auto* mime = new QMimeData;
    mime->setText(handed_over_text(*path));
    mime->setData(QStringLiteral("text/uri-list"), file_uri(*path) + "\r\n");
    QGuiApplication::clipboard()->setMimeData(mime);
    return true;
}

} // namespace vazere
