#pragma once

#include "category_filter.h"
#include "child_lister.h"
#include "removal.h"
#include "residue_row.h"
#include "vazere_scanner.h"

#include <QAbstractItemModel>
#include <QColor>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vazere {

// The badge fill of a category; names outside the catalogue get the neutral grey.
QColor get_category_color(std::string_view category);

// A row, one of its listed entries, or the single line of a row that shows no entries: its listing
// was refused, or has not arrived yet.
enum class LineKind { row, entry, note };

inline const QString FOLDER_ICON = QStringLiteral("\U0001F4C1");
inline const QString FILE_ICON = QStringLiteral("\U0001F4C4");
// ALL_LABEL as the window's filter text.
inline const QString ALL_FILTER =
    QString::fromUtf8(ALL_LABEL.data(), static_cast<qsizetype>(ALL_LABEL.size()));

// The results list as a tree: the top level holds the shown rows in display order, and each row
// holds its listed entries, or the single warning line when its listing was refused.
// Owns every record (`residue_rows`, in creation order) whether shown or hidden.
// For screen readers, Qt::AccessibleTextRole words a line (a row's category, size and path; an
// entry's kind, name and size) and Qt::AccessibleDescriptionRole says what its check box checks
// and, for a row, what its expand button would do and what its tooltip tells: what removing the
// find frees, its entries, its age and what removing it may break.
class ResultsModel : public QAbstractItemModel {
    Q_OBJECT

public:
    enum Role {
        CategoryRole = Qt::UserRole + 1, // QString: the row's category
        SizeTextRole,                    // QString: the row's size text
        PathTextRole,                    // QString: the row's or entry's path, made readable
        KindRole,                        // int: a LineKind
        CheckedRole,                     // bool: the row's or entry's flag
        ExpandedRole,                    // bool: the row is expanded
        EntryIconRole,                   // QString: folder or file icon of an entry
        EntryNameRole,                   // QString: an entry's name, made readable
        EntrySizeTextRole,               // QString: an entry's size text, empty for none
        BadgeColourRole,                 // QColor: the row's badge fill
        WarningRole, // bool: a note line that warns, rather than tells of a listing on its way
    };

    explicit ResultsModel(QObject* parent = nullptr);

    const ResidueRows& residue_rows() const { return rows_; }

    // The home directory, which the rows' descriptions shorten to "~"; empty: none.
    void set_home_directory(std::string home) { home_ = std::move(home); }
    // The clock the rows' descriptions count ages by, in seconds since 1970; for tests.
    void set_clock(std::function<std::int64_t()> clock) { clock_ = std::move(clock); }
    // Number of rows shown at the top level.
    int shown_count() const { return static_cast<int>(shown_.size()); }

    // Replaces every row with `rows`, all shown in their order, in one reset.
    void set_rows(std::vector<ResidueRow> rows);

    // Shows the rows `filter` matches and hides the rest. Rows that stay shown keep their places;
    // rows that become shown follow them in creation order.
    void apply_filter(const CategoryFilter& filter);
    // Writes `state` into every row that `filter` matches, and into their listed entries.
    void set_all_visible(bool state, const CategoryFilter& filter);

    // Writes the flag of the row or entry at `index`. A row's write always rewrites all its
    // listed entries to the row's value, even when the value is unchanged. False for the warning
    // line and invalid indexes, and while checks are locked.
    bool set_checked(const QModelIndex& index, bool checked);
    // A row's or entry's box clicked: a row shown checked is unchecked, one shown unchecked or
    // partly checked is checked whole (Qt::CheckStateRole tells a row's box: what "Clean Selected"
    // removes of it).
    bool toggle_checked(const QModelIndex& index);
    // While locked (a cleaning runs), no check changes; the list can still be read and scrolled.
    void set_checks_locked(bool locked);
    bool checks_locked() const { return checks_locked_; }

    // The row's expand button: flips the expansion and emits expansion_changed. The first time,
    // it asks the lister for the directory's listing and shows the single "Listing…" line until
    // it arrives; then come the entries, sorted directories first, each flag starting with the
    // row's. A listing that fails for another reason than permission collapses the row again, and
    // the next expansion asks anew. False when the index is not a row, or when the listing failed
    // before this returned.
    bool toggle_expand(const QModelIndex& row_index);

    // Test seam: what lists a row's directory; a ChildLister of the model's own otherwise.
    void set_lister(Lister lister) { lister_ = std::move(lister); }

    // Drops the rows `ids` name; the others keep their order. Ids of rows no longer held are passed over.
    void remove_rows(const std::vector<RowId>& ids);
    void remove_row(RowId id) { remove_rows({id}); }
    // Drops the listed entry whose path is `entry_path` from row `id`.
    void remove_entry(RowId id, std::string_view entry_path);
    // Gives row `id` the size and the measured facts of `measurement`.
    void set_measurement(RowId id, const Measurement& measurement);

    // The row named `id`; nullptr when none is held.
    const ResidueRow* row(RowId id) const;
    // The row record behind a row, entry or warning index; nullptr when invalid.
    const ResidueRow* row_at(const QModelIndex& index) const;
    // The path, as bytes, of the row or entry at `index`; nullptr for the warning line and
    // invalid indexes.
    const std::string* path_at(const QModelIndex& index) const;
    // The top-level index of `row`, invalid while it is hidden.
    QModelIndex index_of(const ResidueRow& row) const;
    // What the line at `index` is; an invalid index counts as a row.
    LineKind kind(const QModelIndex& index) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

Q_SIGNALS:
    void expansion_changed(const QModelIndex& row_index, bool expanded);
    // What "Clean Selected" would remove may have changed: a check, the rows, a row's size.
    void selection_changed();
    // toggle_checked() changed the check of the line at `index`; selection_changed came first.
    void check_toggled(const QModelIndex& index);

private:
    ResidueRow* row_record(const QModelIndex& index) const;
    ResidueRow* find_row(RowId id) const;
    // Removes the shown rows at the given ascending display positions, in contiguous runs.
    void hide_positions(const std::vector<int>& positions);
    void renumber_from(std::size_t first);
    void take_listing(RowId id, EntryListing listing);
    void fill_children(ResidueRow& row, const QModelIndex& row_index, EntryListing listing);
    void set_expanded(ResidueRow& row, bool expanded);
    void emit_checks_changed(const std::vector<ResidueRow*>& rows);

    QString describe(const ResidueRow& row) const;

    ResidueRows rows_;
    std::vector<ResidueRow*> shown_;
    std::string home_;
    std::function<std::int64_t()> clock_;
    Lister lister_;
    std::uint64_t rows_given_ = 0; // ids given so far
    bool checks_locked_ = false;
};

} // namespace vazere
