#pragma once

#include <QPersistentModelIndex>
#include <QTreeView>

namespace vazere {

class ResultsAccessible;
class ResultsDelegate;
class ResultsModel;

// The results list on screen: one column of rows painted by ResultsDelegate, each row's entry
// lines below it while the row is expanded. Presses act by the area they hit; the model's
// expansion state decides what is expanded here.
class ResultsView : public QTreeView {
    Q_OBJECT

public:
    explicit ResultsView(QWidget* parent = nullptr);
    ~ResultsView() override;

    // Takes a ResultsModel; any other model is refused (the view shows nothing).
    void setModel(QAbstractItemModel* model) override;
    ResultsModel* results_model() const { return model_; }
    ResultsDelegate* results_delegate() const { return delegate_; }

    // The appearance in force: light (false) or dark (true).
    void set_dark(bool dark);

    void reset() override;

    // What the line at `index` says in its tooltip: the whole path of a row or entry whose path
    // is drawn shortened, then for a row what the model tells of its find (Qt::ToolTipRole);
    // empty for none.
    QString tooltip_for(const QModelIndex& index) const;
    // `text` as the tooltip shows it in `font`: its lines kept apart, each wrapped where it is too long.
    static QString tooltip_markup(const QString& text, const QFont& font);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
    void dataChanged(const QModelIndex& top_left, const QModelIndex& bottom_right,
                     const QList<int>& roles = QList<int>()) override;

private:
    void press_at(const QPoint& point);
    void expand_or_collapse(const QModelIndex& row_index, bool expand);
    void sync_expansion(const QModelIndex& row_index, bool expanded);
    void update_hover(const QPoint& point);
    // Tells the accessible interface, when one was made, that the lines on screen changed.
    void announce_lines_changed();
    void announce_check_changed(const QModelIndex& top_left, const QModelIndex& bottom_right);

    friend class ResultsAccessible;
    ResultsAccessible* accessible_ = nullptr; // set and cleared by the interface

    ResultsModel* model_ = nullptr;
    ResultsDelegate* delegate_;
    QPersistentModelIndex hovered_row_;
    bool hovering_button_ = false;
};

} // namespace vazere
