/*
 * Exposes the results list to assistive tools. ResultsAccessible stands for the tree view: child 0
 * is the header, and the shown lines follow, each row followed by the entries of rows the view has
 * expanded. That list is rebuilt only after lines_changed clears it. Each line is a LineAccessible
 * registered with QAccessible and kept in lines_ under its record and place, so repeated queries
 * get the same interface while it stays valid. The factory, installed once, makes the tree
 * interface for ResultsView objects, and notices reach an optional watcher before Qt.
 */
#include "results_accessible.h"

#include "results_model.h"
#include "results_view.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace vazere {

namespace {

// Orca reads a line's check only beside an action of exactly this name; Qt's own is "Toggle".
const QString TOGGLE_ACTION = QStringLiteral("toggle");
const QString EXPAND_ACTION = QStringLiteral("Expand");
const QString COLLAPSE_ACTION = QStringLiteral("Collapse");

// One line of the list: a row, an entry, or the warning of a row that could not be listed.
class LineAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // A line keeps no copy of its row. It reads texts, checks and expansion through the persistent
    // index each time, so it follows the model as it changes.
    LineAccessible(ResultsView* view, const QModelIndex& index) : view_(view), index_(index) {}

    const QPersistentModelIndex& index() const { return index_; }

    // Turns invalid once the view is destroyed, because the guarded pointer then reads null, or
    // once the model removes the item the persistent index follows.
    bool isValid() const override { return !view_.isNull() && index_.isValid(); }
    // A line has no QObject of its own, so the tree matches it by its model index instead of by
    // object.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(view_.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}
    QAccessible::Role role() const override { return QAccessible::TreeItem; }

    QString text(QAccessible::Text kind) const override {
        if (!isValid()) {
            return {};
        }
        switch (kind) {
        case QAccessible::Name:
            return index_.data(Qt::AccessibleTextRole).toString();
        case QAccessible::Description:
            return index_.data(Qt::AccessibleDescriptionRole).toString();
        default:
            return {};
        }
    }

    // An item with no visual rect, such as an entry under a collapsed row, reports an empty rect
    // instead of a point mapped from nothing.
    QRect rect() const override {
        if (!isValid()) {
            return {};
        }
        const QRect area = view_->visualRect(index_);
        if (area.isEmpty()) {
            return {};
        }
        return {view_->viewport()->mapToGlobal(area.topLeft()), area.size()};
    }

    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.focusable = true;
        state.focused = view_->hasFocus() && view_->currentIndex() == index_;
        state.disabled = !view_->isEnabled();
        // Offscreen means the item's rect misses the viewport's visible area, as for a line
        // scrolled out of view.
        state.offscreen = !view_->visualRect(index_).intersects(view_->viewport()->rect());
        const LineKind kind = line_kind();
        // The warning line gets neither a check nor an expansion. Entries get a check, and only
        // rows also report whether they are expanded.
        if (kind != LineKind::note) {
            state.checkable = true;
            const auto check = index_.data(Qt::CheckStateRole).value<Qt::CheckState>();
            state.checked = check == Qt::Checked;
            state.checkStateMixed = check == Qt::PartiallyChecked;
        }
        if (kind == LineKind::row) {
            state.expandable = true;
            state.expanded = index_.data(ResultsModel::ExpandedRole).toBool();
        }
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override {
        QStringList names;
        if (!isValid()) {
            return names;
        }
        // A disabled list offers no action that changes a check or an expansion, and during a
        // cleaning none that changes a check.
        const LineKind kind = view_->isEnabled() ? line_kind() : LineKind::note;
        // The cast relies on the index coming from the view's ResultsModel. Locked checks remove
        // only the toggle; expansion, open and copy stay.
        const bool checks_locked = static_cast<const ResultsModel*>(index_.model())->checks_locked();
        if (kind != LineKind::note && !checks_locked) {
            names << TOGGLE_ACTION;
        }
        if (kind == LineKind::row) {
            // Only the action that fits the current state is offered, so a row lists Expand or
            // Collapse but not both.
            names << (index_.data(ResultsModel::ExpandedRole).toBool() ? COLLAPSE_ACTION : EXPAND_ACTION);
        }
        if (kind != LineKind::note) {
            names << OPEN_FOLDER_TEXT << COPY_PATH_TEXT;
        }
        // The focus action is kept even for a disabled list or a note line, so every valid line
        // offers at least one action.
        names << setFocusAction();
        return names;
    }

    QString localizedActionName(const QString& action) const override {
        if (action == TOGGLE_ACTION) {
            return QCoreApplication::translate("vazere::ResultsAccessible", "Check or uncheck");
        }
        if (action == EXPAND_ACTION) {
            return QCoreApplication::translate("vazere::ResultsAccessible", "Expand");
        }
        if (action == COLLAPSE_ACTION) {
            return QCoreApplication::translate("vazere::ResultsAccessible", "Collapse");
        }
        if (action == OPEN_FOLDER_TEXT) {
            return QCoreApplication::translate("vazere::ResultsAccessible", "Open Folder");
        }
        if (action == COPY_PATH_TEXT) {
            return QCoreApplication::translate("vazere::ResultsAccessible", "Copy Path");
        }
        return QAccessibleActionInterface::localizedActionName(action);
    }

    // The expand button's words, "Expand {path}" or "Collapse {path}"; a check box's, what it checks.
    QString localizedActionDescription(const QString& action) const override {
        const QString path = isValid() ? index_.data(ResultsModel::PathTextRole).toString() : QString();
        if (action == EXPAND_ACTION) {
            return QCoreApplication::translate("vazere::ResultsAccessible", "Expand %1").arg(path);
        }
        if (action == COLLAPSE_ACTION) {
            return QCoreApplication::translate("vazere::ResultsAccessible", "Collapse %1").arg(path);
        }
        if (action == TOGGLE_ACTION) {
            return QCoreApplication::translate("vazere::ResultsAccessible", "Check or uncheck %1").arg(path);
        }
        if (action == OPEN_FOLDER_TEXT) {
            return QCoreApplication::translate("vazere::ResultsAccessible", "Show %1 in the file manager")
                .arg(path);
        }
        if (action == COPY_PATH_TEXT) {
            return QCoreApplication::translate("vazere::ResultsAccessible", "Copy %1 to the clipboard")
                .arg(path);
        }
        return QAccessibleActionInterface::localizedActionDescription(action);
    }

    // Only toggling and expanding or collapsing have keys; open, copy and focus report none.
    QStringList keyBindingsForAction(const QString& action) const override {
        if (action == TOGGLE_ACTION) {
            return {QStringLiteral("Space")};
        }
        if (action == EXPAND_ACTION) {
            return {QStringLiteral("Right")};
        }
        if (action == COLLAPSE_ACTION) {
            return {QStringLiteral("Left")};
        }
        return {};
    }

    void doAction(const QString& action) override {
        // Checking against actionNames makes a line ignore any action it does not offer at this
        // moment, such as a toggle sent while checks are locked or the list is disabled.
        if (!isValid() || !actionNames().contains(action)) {
            return;
        }
        ResultsModel* model = view_->results_model();
        if (action == TOGGLE_ACTION) {
            model->toggle_checked(index_);
        } else if (action == EXPAND_ACTION || action == COLLAPSE_ACTION) {
            model->toggle_expand(index_);
        } else if (action == OPEN_FOLDER_TEXT) {
            view_->open_folder(index_);
        } else if (action == COPY_PATH_TEXT) {
            view_->copy_path(index_);
        } else if (action == setFocusAction()) {
            view_->setFocus(Qt::OtherFocusReason);
            view_->setCurrentIndex(index_);
        }
    }

private:
    LineKind line_kind() const { return static_cast<LineKind>(index_.data(ResultsModel::KindRole).toInt()); }

    QPointer<ResultsView> view_;
    QPersistentModelIndex index_;
};

} // namespace

ResultsAccessible::ResultsAccessible(ResultsView* view)
    : QAccessibleWidget(view, QAccessible::Tree), view_(view) {
    // Gives the view a back pointer in accessible_; the destructor clears it again while the view
    // still exists.
    view->accessible_ = this;
}

ResultsAccessible::~ResultsAccessible() {
    if (view_ != nullptr) {
        view_->accessible_ = nullptr;
    }
    // Every id still in lines_ was registered by line(), and each is deleted here so no line
    // interface outlives the tree.
    for (const QAccessible::Id id : std::as_const(lines_)) {
        QAccessible::deleteAccessibleInterface(id);
    }
}

void ResultsAccessible::view_destroyed() {
    // With the view gone, the cached lines would point into its model, so the cache is dropped;
    // the next rebuild finds view_ null and yields no lines.
    view_ = nullptr;
    lines_changed();
}

bool ResultsAccessible::isValid() const {
    return view_ != nullptr && QAccessibleWidget::isValid();
}

void ResultsAccessible::lines_changed() {
    // Only marks the cache stale; the next query rebuilds it.
    shown_valid_ = false;
    shown_.clear();
}

const std::vector<QModelIndex>& ResultsAccessible::shown_lines() const {
    if (shown_valid_) {
        return shown_;
    }
    // Rebuilds in display order: with rows A, B and C, and A expanded with two entries, the list
    // is A, A0, A1, B, C. Stale interfaces are purged first.
    shown_.clear();
    forget_invalid_lines();
    const ResultsModel* model = view_ != nullptr ? view_->results_model() : nullptr;
    if (model != nullptr) {
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex row_index = model->index(row, 0);
            shown_.push_back(row_index);
            // The entries of a collapsed row are left out even when they have been listed, in line
            // with what the view draws.
            if (view()->isExpanded(row_index)) {
                for (int line = 0; line < model->rowCount(row_index); ++line) {
                    shown_.push_back(model->index(line, 0, row_index));
                }
            }
        }
    }
    shown_valid_ = true;
    return shown_;
}

void ResultsAccessible::forget_invalid_lines() const {
    // Drops interfaces that QAccessible no longer knows or whose item is gone, so lines_ does not
    // hold ids for removed lines.
    for (auto it = lines_.begin(); it != lines_.end();) {
        QAccessibleInterface* iface = QAccessible::accessibleInterface(it.value());
        if (iface == nullptr || !iface->isValid()) {
            QAccessible::deleteAccessibleInterface(it.value());
            it = lines_.erase(it);
        } else {
            ++it;
        }
    }
}

// Child 0 is the header, hidden but counted by QTreeView; the lines follow.
int ResultsAccessible::childCount() const {
    // With five shown lines, the tree reports six children.
    return static_cast<int>(shown_lines().size()) + 1;
}

QAccessibleInterface* ResultsAccessible::child(int index) const {
    if (view_ == nullptr) {
        return nullptr;
    }
    if (index == 0) {
        return QAccessible::queryAccessibleInterface(view()->header());
    }
    const auto& lines = shown_lines();
    // Valid indexes run from 1 to the number of lines, and child(k) is line k - 1. With shown
    // lines A, A0 and A1, child(2) is A0; negative or larger indexes give null.
    if (index < 0 || static_cast<std::size_t>(index) > lines.size()) {
        return nullptr;
    }
    return line(lines[static_cast<std::size_t>(index - 1)]);
}

int ResultsAccessible::indexOfChild(const QAccessibleInterface* child) const {
    if (child == nullptr || view_ == nullptr) {
        return -1;
    }
    // The header is matched by its widget. A line is found by its index in the shown list, plus
    // one for the header, and an index no longer shown gives -1.
    if (child->object() == view()->header()) {
        return 0;
    }
    const auto* line_child = dynamic_cast<const LineAccessible*>(child);
    if (line_child == nullptr || !line_child->isValid()) {
        return -1;
    }
    const auto& lines = shown_lines();
    const auto found = std::find(lines.begin(), lines.end(), QModelIndex(line_child->index()));
    return found == lines.end() ? -1 : static_cast<int>(found - lines.begin()) + 1;
}

QAccessibleInterface* ResultsAccessible::childAt(int x, int y) const {
    if (view_ == nullptr) {
        return nullptr;
    }
    // Coordinates arrive in screen terms and are mapped into the viewport, where indexAt works.
    const QPoint point = view()->viewport()->mapFromGlobal(QPoint(x, y));
    return line(view()->indexAt(point));
}

QAccessibleInterface* ResultsAccessible::focusChild() const {
    // Reports a focused line only while the view itself has keyboard focus.
    return view_ != nullptr && view_->hasFocus() ? line(view_->currentIndex()) : nullptr;
}

QAccessibleInterface* ResultsAccessible::line(const QModelIndex& index) const {
    const ResultsModel* model = view_ != nullptr ? view_->results_model() : nullptr;
    const ResidueRow* record = model != nullptr ? model->row_at(index) : nullptr;
    if (record == nullptr) {
        return nullptr;
    }
    // A row is keyed by its record and -1, and an entry or note by its record and its row under
    // it, so a row and its first entry never share a key.
    const std::pair<const void*, int> key(record, model->kind(index) == LineKind::row ? -1 : index.row());
    if (const auto found = lines_.constFind(key); found != lines_.constEnd()) {
        auto* known = static_cast<LineAccessible*>(QAccessible::accessibleInterface(*found));
        // A cached interface is handed back only while it is valid and still follows this same
        // index.
        if (known != nullptr && known->isValid() && known->index() == index) {
            return known;
        }
        // A line hidden by a filter and shown again, or a record made where a removed one was.
        QAccessible::deleteAccessibleInterface(*found);
        lines_.remove(key);
    }
    auto* made = new LineAccessible(view(), index);
    // The id is kept so that forget_invalid_lines, a later replacement or the destructor can
    // delete the interface.
    lines_.insert(key, QAccessible::registerAccessibleInterface(made));
    return made;
}

bool accessible_notices_wanted() {
    // True when an assistive tool is listening or a watcher is set, so callers can skip building
    // notices otherwise.
    return QAccessible::isActive() || accessible_notice_watcher;
}

void send_accessible_notice(QAccessibleEvent& notice) {
    // The watcher sees the notice first, and Qt gets it whether or not a watcher is set.
    if (accessible_notice_watcher) {
        accessible_notice_watcher(notice);
    }
    QAccessible::updateAccessibility(&notice);
}

void install_results_accessible() {
    // A function-local static is initialised only once, so repeated calls install the factory only
    // once.
    static const bool installed = [] {
        QAccessible::installFactory(results_accessible_factory);
        return true;
    }();
    Q_UNUSED(installed);
}

QAccessibleInterface* results_accessible_factory(const QString& class_name, QObject* object) {
    // Matches the exact class name Qt asks about, then checks the cast before making the
    // interface; anything else gets null so that Qt tries its other factories.
    if (class_name == QLatin1String(ResultsView::staticMetaObject.className())) {
        if (auto* view = qobject_cast<ResultsView*>(object)) {
            return new ResultsAccessible(view);
        }
    }
    return nullptr;
}

} // namespace vazere
