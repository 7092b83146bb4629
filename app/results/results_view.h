#pragma once

#include <QPersistentModelIndex>
#include <QPointer>
#include <QTreeView>

class QMenu;

namespace vazere {

// The commands of a line's menu, which are also its accessible actions. Neither removes anything.
inline const QString OPEN_FOLDER_TEXT = QStringLiteral("Open Folder");
inline const QString COPY_PATH_TEXT = QStringLiteral("Copy Path");

class FolderOpener;
class ResultsAccessible;
class ResultsDelegate;
class ResultsModel;

// The results list on screen: one column of rows painted by ResultsDelegate, each row's entry
// lines below it while the row is expanded. Presses act by the area they hit; the model's
// expansion state decides what is expanded here. A row or entry has a menu (right click, the Menu
// key, Shift+F10) that shows its file or folder in the file manager or copies its path.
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

    // What the list says while it holds no line; empty for nothing. A screen reader reads it as
    // the list's description then.
    void set_empty_text(const QString& text);
    const QString& empty_text() const { return empty_text_; }
    // How the list is used: its accessible description while it holds lines, or no empty text.
    void set_usage_text(const QString& text);

    // What the line at `index` says in its tooltip: the whole path of a row or entry whose path
    // is drawn shortened, then for a row what the model tells of its find (Qt::ToolTipRole);
    // empty for none.
    QString tooltip_for(const QModelIndex& index) const;
    // `text` as the tooltip shows it in `font`: its lines kept apart, each wrapped where it is too long.
    static QString tooltip_markup(const QString& text, const QFont& font);

    // Opens the menu of the row or entry at `index` at `global_pos`, unless a line menu is open
    // already. The menu deletes itself once closed. Null for the warning line and invalid indexes.
    QMenu* open_line_menu(const QModelIndex& index, const QPoint& global_pos);
    // "Open Folder": shows the file or folder of the row or entry at `index` in the file manager.
    bool open_folder(const QModelIndex& index);
    // "Copy Path": puts the path of the row or entry at `index` on the clipboard, exactly when it
    // is UTF-8, else as the list shows it. False, with nothing copied, for other lines.
    bool copy_path(const QModelIndex& index);
    FolderOpener* folder_opener() const { return folder_opener_; }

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
    void contextMenuEvent(QContextMenuEvent* event) override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
    void dataChanged(const QModelIndex& top_left, const QModelIndex& bottom_right,
                     const QList<int>& roles = QList<int>()) override;

private:
    void press_at(const QPoint& point);
    void expand_or_collapse(const QModelIndex& row_index, bool expand);
    void sync_expansion(const QModelIndex& row_index, bool expanded);
    void update_hover(const QPoint& point);
    // Opens the current line's menu beside it, as the keyboard asks for it.
    void open_current_line_menu();
    // Tells the accessible interface, when one was made, that the lines on screen changed.
    void announce_lines_changed();
    void announce_check_changed(const QModelIndex& top_left, const QModelIndex& bottom_right);
    // Tells a screen reader of the current line as the focus's own, after the list's.
    void announce_current_line();
    void update_description();

    friend class ResultsAccessible;
    ResultsAccessible* accessible_ = nullptr; // set and cleared by the interface

    ResultsModel* model_ = nullptr;
    ResultsDelegate* delegate_;
    QPersistentModelIndex hovered_row_;
    bool hovering_button_ = false;
    FolderOpener* folder_opener_;
    QPointer<QMenu> line_menu_;
    QString empty_text_;
    QString usage_text_;
};

} // namespace vazere
