#pragma once

#include "category_filter.h"

#include <QCoreApplication>
#include <QString>
#include <QWidget>
#include <utility>
#include <vector>

class QLabel;
class QPushButton;

namespace vazere {

// Labels of the single bubble that names the state of an empty list; clicking one does nothing.
// They identify the state in English; placeholder_text() gives the words shown.
inline const QString SCANNING_LABEL = QStringLiteral(QT_TRANSLATE_NOOP("vazere::FilterBar", "Scanning..."));
inline const QString NO_RESULTS_LABEL = QStringLiteral(QT_TRANSLATE_NOOP("vazere::FilterBar", "No results"));
inline const QString EVERYTHING_CLEAN_LABEL =
    QStringLiteral(QT_TRANSLATE_NOOP("vazere::FilterBar", "Everything clean! ✨"));

// One of the labels above in the user's language.
QString placeholder_text(const QString& label);

// "Filters:", a bubble per category of the rows (or one that names the empty list's state), and
// the bulk check buttons "☐ None" and "☑ All" with their keys Ctrl+Shift+A and Ctrl+A.
class FilterBar : public QWidget {
    Q_OBJECT

public:
    explicit FilterBar(QWidget* parent = nullptr);

    // Replaces the bubbles with one per label, the first one selected.
    void show_bubbles(const std::vector<QString>& labels);
    // Marks the bubble labelled `label` as the selected one.
    void select(const QString& label);
    // The selected bubble's label, a placeholder's included.
    const QString& selected_label() const { return selected_label_; }
    // What the selected bubble shows: every category while a placeholder stands.
    CategoryFilter active_filter() const;

    // Enables or disables the bubbles and the bulk buttons together.
    void set_usable(bool usable);

    // The bubbles' labels, in order (a placeholder's alone while it stands), and the bubble
    // labelled `label` (null when none is, and for a placeholder).
    std::vector<QString> labels() const;
    QPushButton* bubble(const QString& label) const;
    // The bubble that names the empty list's state, null while categories are shown.
    QLabel* placeholder() const { return placeholder_; }

    // The controls in the order Tab visits them.
    std::vector<QWidget*> focus_chain() const;

Q_SIGNALS:
    // A bubble of a category, or "All", was clicked; it is selected by then.
    void filter_chosen(const vazere::CategoryFilter& filter);
    void check_all_requested();
    void check_none_requested();
    // The bubbles were replaced: the tab order must take in the new ones.
    void bubbles_changed();

private:
    QWidget* bubbles_ = nullptr;
    QPushButton* check_none_ = nullptr;
    QPushButton* check_all_ = nullptr;
    std::vector<std::pair<QString, QPushButton*>> bubble_buttons_;
    QLabel* placeholder_ = nullptr;
    QString placeholder_label_;
    QString selected_label_;
};

} // namespace vazere
