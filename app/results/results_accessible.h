#pragma once

#include <QAccessibleWidget>
#include <QHash>
#include <QModelIndex>
#include <functional>
#include <utility>
#include <vector>

namespace vazere {

class ResultsView;

// The results list as a screen reader meets it: a tree whose children are the lines on screen in
// their order, each row followed by its entry lines while it is expanded. The children are
// numbered as QTreeView numbers them in the focus events it sends (its hidden header is child 0),
// so that those events name the right line. A line reads its words from the model's accessible
// roles, tells its check and expansion as states, and can be checked, expanded, collapsed, shown
// in the file manager, have its path copied and be made current through its actions.
class ResultsAccessible : public QAccessibleWidget {
public:
    explicit ResultsAccessible(ResultsView* view);
    ~ResultsAccessible() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

    // The interface of the line at `index`, null for an invalid index. Made once per line and
    // kept while the line stays in the list.
    QAccessibleInterface* line(const QModelIndex& index) const;
    // Forgets the order of the lines on screen; the view calls it whenever lines are inserted,
    // removed, reset, expanded or collapsed.
    void lines_changed();
    // The view's destructor has begun; the interface answers as an empty, invalid one from now on.
    void view_destroyed();

    bool isValid() const override;

private:
    ResultsView* view() const { return view_; }
    const std::vector<QModelIndex>& shown_lines() const;
    void forget_invalid_lines() const;

    ResultsView* view_;
    // The lines on screen in order; rebuilt on demand after a change.
    mutable std::vector<QModelIndex> shown_;
    mutable bool shown_valid_ = false;
    // The interfaces made so far, by row record and entry line (-1 for the row itself).
    mutable QHash<std::pair<const void*, int>, QAccessible::Id> lines_;
};

// Gives every ResultsView the interface above.
QAccessibleInterface* results_accessible_factory(const QString& class_name, QObject* object);

// Installs results_accessible_factory, the first time it is called; every ResultsView calls it
// before a screen reader can ask about the view.
void install_results_accessible();

// Test seam: sees every notice the window sends of its own (not those Qt's widgets send), also
// when no screen reader listens and Qt drops them.
inline std::function<void(QAccessibleEvent& notice)> accessible_notice_watcher;

// Whether a notice would reach anyone: a screen reader or the watcher.
bool accessible_notices_wanted();
// Tells screen readers (and the watcher) of a change.
void send_accessible_notice(QAccessibleEvent& notice);

} // namespace vazere
