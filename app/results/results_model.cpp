/*
 * A two-level Qt item model: top-level rows come from ResidueRow records, and each row's children
 * are either its listed entries or a single note line while its listing is pending or was denied.
 * rows_ owns every record in creation order, which is id order. shown_ holds the records that pass
 * the current filter in display order, and each record's display_row_ is its place in shown_, or
 * −1 while hidden. Top-level indexes carry internal id TOP_LEVEL and find their record through
 * shown_; child indexes carry their row's record pointer. Changes to hidden rows are made without
 * model signals, and every change to checks, rows or sizes ends with selection_changed.
 */
#include "results_model.h"

#include "byte_text.h"
#include "colours.h"
#include "entry_listing.h"
#include "find_description.h"
#include "vazere_scanner.h"

#include <QDateTime>
#include <QPointer>
#include <algorithm>
#include <unordered_set>

namespace vazere {

namespace {

// The internal id of top-level indexes. A child index holds a non-null record pointer, so its id
// never equals 0.
constexpr quintptr TOP_LEVEL = 0;

// Decodes as UTF-8 with an explicit length, so the whole string is read, embedded nulls included.
QString to_qstring(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Directories first, then the rest; each group by lower-cased name; ties keep listing order.
std::vector<FindEntry> sorted_entries(std::vector<FindEntry> entries) {
    // Each key keeps its entry's original position, so the sort moves only small keys and every
    // entry is moved exactly once afterwards. stable_sort keeps entries with equal keys in listing
    // order.
    struct Keyed {
        bool is_dir;
        std::u32string key;
        std::size_t position;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        keyed.push_back({entries[i].is_dir, lower_case_key(entries[i].name), i});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.is_dir != b.is_dir) {
            // A directory sorts before a non-directory whatever their names.
            return a.is_dir;
        }
        return a.key < b.key;
    });
    std::vector<FindEntry> sorted;
    sorted.reserve(entries.size());
    for (const Keyed& k : keyed) {
        sorted.push_back(std::move(entries[k.position]));
    }
    return sorted;
}

// Runs of consecutive values in an ascending list, as (first, last) pairs.
std::vector<std::pair<int, int>> runs_of(const std::vector<int>& ascending) {
    // For example, [2, 3, 4, 7, 9, 10] gives (2, 4), (7, 7), (9, 10). Values are expected to be
    // distinct; a repeated value starts a new run.
    std::vector<std::pair<int, int>> runs;
    for (const int value : ascending) {
        if (!runs.empty() && runs.back().second + 1 == value) {
            runs.back().second = value;
        } else {
            runs.emplace_back(value, value);
        }
    }
    return runs;
}

// Both roles that change together when a check changes; each dataChanged below names them.
const QList<int> CHECK_ROLES{ResultsModel::CheckedRole, Qt::CheckStateRole};

// A row's box shows what "Clean Selected" does with it: all of it, some of its entries, or nothing.
Qt::CheckState row_check_state(const ResidueRow& row) {
    switch (decide_row_action(row)) {
    case RowAction::remove_row:
        return Qt::Checked;
    case RowAction::remove_children:
        return Qt::PartiallyChecked;
    case RowAction::nothing:
        break;
    }
    return Qt::Unchecked;
}

} // namespace

// A category missing from the catalogue gets the neutral border colour.
QColor get_category_color(std::string_view category) {
    const Category* record = find_category(category);
    return record != nullptr ? QColor::fromRgb(record->badge_colour) : colours::NEUTRAL_BORDER;
}

// The model calls lister_ with a path and a callback, as toggle_expand does.
ResultsModel::ResultsModel(QObject* parent)
    : QAbstractItemModel(parent), lister_(ChildLister::on(new ChildLister(this))) {}

// An injected clock_ takes the place of the system clock when it is set, so descriptions of age
// can be fixed.
QString ResultsModel::describe(const ResidueRow& row) const {
    const std::int64_t now = clock_ ? clock_() : QDateTime::currentSecsSinceEpoch();
    return find_description(row.category, VazereScanner::format_size(row.size_bytes), row.size_bytes,
                            row.facts, home_, now);
}

// Every row gets a new id from the ever-rising rows_given_, so rows_ stays sorted by id, which
// find_row relies on. All rows start shown, in the given order.
void ResultsModel::set_rows(std::vector<ResidueRow> rows) {
    beginResetModel();
    rows_.clear();
    shown_.clear();
    rows_.reserve(rows.size());
    shown_.reserve(rows.size());
    for (ResidueRow& row : rows) {
        auto& record = rows_.emplace_back(std::make_unique<ResidueRow>(std::move(row)));
        record->id = RowId{++rows_given_};
        record->display_row_ = static_cast<int>(shown_.size());
        shown_.push_back(record.get());
    }
    endResetModel();
    Q_EMIT selection_changed();
}

// Restores display_row_ == position for every record from `first` on, after an insert or erase
// there.
void ResultsModel::renumber_from(std::size_t first) {
    for (std::size_t i = first; i < shown_.size(); ++i) {
        shown_[i]->display_row_ = static_cast<int>(i);
    }
}

// Expects ascending positions. For example, [1, 2, 5] gives runs (1, 2) and (5, 5); removing 5
// first leaves positions 1 and 2 naming the same records. Each removed record is marked −1 before
// it leaves shown_.
void ResultsModel::hide_positions(const std::vector<int>& positions) {
    const auto runs = runs_of(positions);
    // Bottom run first, so the positions of the runs above stay valid.
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
        const auto [first, last] = *run;
        beginRemoveRows({}, first, last);
        for (int i = first; i <= last; ++i) {
            shown_[static_cast<std::size_t>(i)]->display_row_ = -1;
        }
        shown_.erase(shown_.begin() + first, shown_.begin() + last + 1);
        renumber_from(static_cast<std::size_t>(first));
        endRemoveRows();
    }
}

// First hides every shown row the filter rejects. Then it walks rows_ in creation order, counting
// shown rows in `place`, and inserts each newly matching run of hidden rows at that place. For
// example, with A B C D and A, C shown, a filter admitting all inserts B at 1 and then D at 3.
void ResultsModel::apply_filter(const CategoryFilter& filter) {
    std::vector<int> leaving;
    for (const ResidueRow* row : shown_) {
        if (!filter.matches(row->category)) {
            leaving.push_back(row->display_row_);
        }
    }
    hide_positions(leaving);

    // The shown rows keep the order they were made in, whatever the filters chosen on the way: each
    // run of rows that become shown goes in where that order puts it.
    std::size_t place = 0; // where the next shown row stands
    for (std::size_t i = 0; i < rows_.size();) {
        ResidueRow* row = rows_[i].get();
        if (row->display_row_ >= 0) {
            ++place;
            ++i;
            continue;
        }
        std::vector<ResidueRow*> arriving;
        // This consumes the whole run of hidden records, including the ones the filter still
        // rejects, so `i` ends on the next shown record.
        for (; i < rows_.size() && rows_[i]->display_row_ < 0; ++i) {
            if (filter.matches(rows_[i]->category)) {
                arriving.push_back(rows_[i].get());
            }
        }
        if (arriving.empty()) {
            continue;
        }
        const int first = static_cast<int>(place);
        beginInsertRows({}, first, first + static_cast<int>(arriving.size()) - 1);
        shown_.insert(shown_.begin() + first, arriving.begin(), arriving.end());
        renumber_from(place);
        endInsertRows();
        place += arriving.size();
    }
    Q_EMIT selection_changed();
}

// Hidden rows are skipped. Shown rows are sorted so each block of adjacent rows gets one signal,
// and then each shown row with entries gets one signal covering all its entries. A row showing a
// note has no entries, so its note line gets none.
void ResultsModel::emit_checks_changed(const std::vector<ResidueRow*>& rows) {
    std::vector<int> positions;
    for (const ResidueRow* row : rows) {
        if (row->display_row_ >= 0) {
            positions.push_back(row->display_row_);
        }
    }
    std::sort(positions.begin(), positions.end());
    for (const auto& [first, last] : runs_of(positions)) {
        Q_EMIT dataChanged(index(first, 0), index(last, 0), CHECK_ROLES);
    }
    for (const int position : positions) {
        const ResidueRow& row = *shown_[static_cast<std::size_t>(position)];
        if (!row.child_rows.empty()) {
            const QModelIndex parent = index(position, 0);
            Q_EMIT dataChanged(index(0, 0, parent),
                               index(static_cast<int>(row.child_rows.size()) - 1, 0, parent), CHECK_ROLES);
        }
    }
}

// Writes every record the filter matches, hidden or shown, together with all its entries, but
// signals only for the shown ones. While checks are locked nothing is written and nothing is
// signalled.
void ResultsModel::set_all_visible(bool state, const CategoryFilter& filter) {
    if (checks_locked_) {
        return;
    }
    std::vector<ResidueRow*> written;
    for (const auto& row : rows_) {
        if (filter.matches(row->category)) {
            row->checked = state;
            for (ChildRow& child : row->child_rows) {
                child.checked = state;
            }
            written.push_back(row.get());
        }
    }
    emit_checks_changed(written);
    Q_EMIT selection_changed();
}

// Checking a row writes it and all of its entries, while checking an entry writes only that entry.
// Notes, foreign indexes and locked checks return false and change nothing.
bool ResultsModel::set_checked(const QModelIndex& index, bool checked) {
    ResidueRow* row = row_record(index);
    if (row == nullptr || checks_locked_) {
        return false;
    }
    switch (kind(index)) {
    case LineKind::row:
        row->checked = checked;
        for (ChildRow& child : row->child_rows) {
            child.checked = checked;
        }
        emit_checks_changed({row});
        Q_EMIT selection_changed();
        return true;
    case LineKind::entry: {
        // For an entry line, the index's row is its position in child_rows.
        row->child_rows[static_cast<std::size_t>(index.row())].checked = checked;
        Q_EMIT dataChanged(index, index, CHECK_ROLES);
        // The row's box shows what of it is removed, which an entry's check changes.
        const QModelIndex row_index = index.parent();
        Q_EMIT dataChanged(row_index, row_index, CHECK_ROLES);
        Q_EMIT selection_changed();
        return true;
    }
    case LineKind::note:
        break;
    }
    return false;
}

bool ResultsModel::toggle_checked(const QModelIndex& index) {
    // A partly checked row is checked whole, as a tri-state box is.
    if (!set_checked(index, data(index, Qt::CheckStateRole).value<Qt::CheckState>() != Qt::Checked)) {
        return false;
    }
    Q_EMIT check_toggled(index);
    return true;
}

void ResultsModel::set_checks_locked(bool locked) {
    checks_locked_ = locked;
}

// Reached through the lister's callback. The answer is dropped when the row is gone or its listing
// is no longer pending. Otherwise the pending note at child 0 is removed first; a failed listing
// then collapses the row with its listing back at none, so the next expansion asks again.
void ResultsModel::take_listing(RowId id, EntryListing listing) {
    ResidueRow* waiting = find_row(id);
    if (waiting == nullptr || waiting->listing != Listing::pending) {
        return; // its row was cleaned or replaced meanwhile
    }
    ResidueRow& row = *waiting;
    const QModelIndex row_index = index_of(row);
    // A hidden row has no index, so its note leaves without signals.
    if (row_index.isValid()) {
        beginRemoveRows(row_index, 0, 0);
    }
    row.listing = Listing::none;
    if (row_index.isValid()) {
        endRemoveRows();
    }
    if (listing.outcome == ListingOutcome::failed) {
        set_expanded(row, false);
        return;
    }
    fill_children(row, row_index, std::move(listing));
}

// Notices go out only when the row is shown and at least one line arrives; a count of zero would
// give beginInsertRows a last row of −1. Each entry's path is the row's path, "/" and its name,
// and it starts with the row's check. The record changes inside the begin and end pair, so views
// see the new count only within it.
void ResultsModel::fill_children(ResidueRow& row, const QModelIndex& row_index, EntryListing listing) {
    // A hidden row has no lines in the model to announce.
    const auto insert = [&](int count, const auto& change) {
        const bool announced = row_index.isValid() && count > 0;
        if (announced) {
            beginInsertRows(row_index, 0, count - 1);
        }
        change();
        if (announced) {
            endInsertRows();
        }
    };
    if (listing.outcome == ListingOutcome::permission_denied) {
        insert(1, [&] { row.listing = Listing::denied; });
        return;
    }
    std::vector<FindEntry> entries = sorted_entries(std::move(listing.entries));
    std::vector<ChildRow> children;
    children.reserve(entries.size());
    for (const FindEntry& entry : entries) {
        ChildRow& child = children.emplace_back();
        child.path.reserve(row.path.size() + 1 + entry.name.size());
        child.path.append(row.path).append(1, '/').append(entry.name);
        child.checked = row.checked;
        child.is_dir = entry.is_dir;
        child.size_bytes = entry.size_bytes;
        child.freed_bytes = entry.freed_bytes;
        child.identity = entry.identity;
    }
    insert(static_cast<int>(children.size()), [&] {
        row.child_rows = std::move(children);
        row.listing = Listing::listed;
    });
}

// The flag is kept even for a hidden row; the signals go out only while it is shown.
void ResultsModel::set_expanded(ResidueRow& row, bool expanded) {
    row.expanded = expanded;
    const QModelIndex row_index = index_of(row);
    if (row_index.isValid()) {
        Q_EMIT dataChanged(row_index, row_index, {ExpandedRole});
        Q_EMIT expansion_changed(row_index, expanded);
    }
}

// A row that already has a listing, whether pending, listed or denied, only flips its expanded
// flag, and its lines stay in the model. On the first expansion a pending note goes in, the row
// expands, and the lister is asked. The callback holds a QPointer and the row's id rather than the
// record, so a model that is gone or a row that was removed is simply skipped.
bool ResultsModel::toggle_expand(const QModelIndex& row_index) {
    ResidueRow* row = row_record(row_index);
    if (row == nullptr || kind(row_index) != LineKind::row) {
        return false;
    }
    if (row->listing != Listing::none) {
        set_expanded(*row, !row->expanded);
        return true;
    }
    beginInsertRows(row_index, 0, 0);
    row->listing = Listing::pending;
    endInsertRows();
    set_expanded(*row, true);
    // A row has one listing on its way at most, and its id is never given to another row.
    lister_(row->path, [model = QPointer<ResultsModel>(this), id = row->id](EntryListing listing) {
        if (model) {
            model->take_listing(id, std::move(listing));
        }
    });
    // A lister that answers at once has filled the row, or collapsed it again, by now.
    return row->listing != Listing::none;
}

// Duplicate and unknown ids are ignored. Shown rows leave with removal signals first; the records
// are destroyed only afterwards, and erase_if keeps the remaining records in id order.
void ResultsModel::remove_rows(const std::vector<RowId>& ids) {
    std::unordered_set<const ResidueRow*> doomed;
    std::vector<int> positions;
    for (const RowId id : ids) {
        ResidueRow* row = find_row(id);
        if (row == nullptr || !doomed.insert(row).second) {
            continue;
        }
        if (row->display_row_ >= 0) {
            positions.push_back(row->display_row_);
        }
    }
    std::sort(positions.begin(), positions.end());
    hide_positions(positions);
    std::erase_if(rows_, [&](const auto& row) { return doomed.contains(row.get()); });
    Q_EMIT selection_changed();
}

// The entry is found by its full path; no match, or an unknown row, changes nothing. The row's own
// check state depends on its entries, so it is refreshed after the removal.
void ResultsModel::remove_entry(RowId id, std::string_view entry_path) {
    ResidueRow* found = find_row(id);
    if (found == nullptr) {
        return;
    }
    ResidueRow& row = *found;
    const auto entry = std::find_if(row.child_rows.begin(), row.child_rows.end(),
                                    [entry_path](const ChildRow& child) { return child.path == entry_path; });
    if (entry == row.child_rows.end()) {
        return;
    }
    const int position = static_cast<int>(entry - row.child_rows.begin());
    const QModelIndex row_index = index_of(row);
    if (row_index.isValid()) {
        beginRemoveRows(row_index, position, position);
    }
    row.child_rows.erase(entry);
    if (row_index.isValid()) {
        endRemoveRows();
        Q_EMIT dataChanged(row_index, row_index, CHECK_ROLES);
    }
    Q_EMIT selection_changed();
}

void ResultsModel::set_measurement(RowId id, const Measurement& measurement) {
    ResidueRow* found = find_row(id);
    if (found == nullptr) {
        return;
    }
    ResidueRow& row = *found;
    row.size_bytes = measurement.size_bytes;
    take_measured(row.facts, measurement.facts);
    if (const QModelIndex row_index = index_of(row); row_index.isValid()) {
        // Without a role list, every role of the row counts as changed, including its size text,
        // description and accessible text.
        Q_EMIT dataChanged(row_index, row_index);
    }
    Q_EMIT selection_changed();
}

const ResidueRow* ResultsModel::row(RowId id) const {
    return find_row(id);
}

// A binary search over ids; null when no record has that id.
ResidueRow* ResultsModel::find_row(RowId id) const {
    // Ids are given in creation order, which rows_ keeps.
    const auto found = std::lower_bound(rows_.begin(), rows_.end(), id,
                                        [](const auto& row, RowId wanted) { return row->id < wanted; });
    return found != rows_.end() && (*found)->id == id ? found->get() : nullptr;
}

const ResidueRow* ResultsModel::row_at(const QModelIndex& index) const {
    return row_record(index);
}

// Null for notes and invalid indexes. The pointer points into the record and holds only while that
// record and its entries are left unchanged.
const std::string* ResultsModel::path_at(const QModelIndex& index) const {
    const ResidueRow* row = row_record(index);
    if (row == nullptr) {
        return nullptr;
    }
    switch (kind(index)) {
    case LineKind::row:
        return &row->path;
    case LineKind::entry:
        return &row->child_rows[static_cast<std::size_t>(index.row())].path;
    case LineKind::note:
        break;
    }
    return nullptr;
}

QModelIndex ResultsModel::index_of(const ResidueRow& row) const {
    return row.display_row_ >= 0 ? createIndex(row.display_row_, 0, TOP_LEVEL) : QModelIndex();
}

// Indexes from another model, or invalid ones, give null. A top-level index reaches its record
// through shown_, and a child index through its stored pointer.
ResidueRow* ResultsModel::row_record(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != this) {
        return nullptr;
    }
    if (index.internalId() == TOP_LEVEL) {
        return shown_[static_cast<std::size_t>(index.row())];
    }
    return static_cast<ResidueRow*>(index.internalPointer());
}

// An invalid index counts as a row. A child line is a note whenever its row's listing is pending
// or denied.
LineKind ResultsModel::kind(const QModelIndex& index) const {
    if (!index.isValid() || index.internalId() == TOP_LEVEL) {
        return LineKind::row;
    }
    const ResidueRow* row = row_record(index);
    return row->listing == Listing::denied || row->listing == Listing::pending ? LineKind::note
                                                                               : LineKind::entry;
}

// Rejects negative rows and any column but 0. A child index is made only under a valid top-level
// parent, and only below that parent's rowCount.
QModelIndex ResultsModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column != 0) {
        return {};
    }
    if (!parent.isValid()) {
        return row < shown_count() ? createIndex(row, 0, TOP_LEVEL) : QModelIndex();
    }
    if (parent.internalId() != TOP_LEVEL || parent.row() >= shown_count()) {
        return {};
    }
    ResidueRow* record = shown_[static_cast<std::size_t>(parent.row())];
    return row < rowCount(parent) ? createIndex(row, 0, record) : QModelIndex();
}

// A child's parent is its record's row index, invalid while that row is hidden.
QModelIndex ResultsModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || child.internalId() == TOP_LEVEL) {
        return {};
    }
    const auto* record = static_cast<const ResidueRow*>(child.internalPointer());
    return index_of(*record);
}

int ResultsModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) {
        return shown_count();
    }
    if (parent.column() != 0 || parent.internalId() != TOP_LEVEL) {
        return 0;
    }
    const ResidueRow& row = *shown_[static_cast<std::size_t>(parent.row())];
    // A pending or denied listing shows one note line. Otherwise the entries count, which is zero
    // before any listing; child lines themselves have no rows.
    return row.listing == Listing::denied || row.listing == Listing::pending
               ? 1
               : static_cast<int>(row.child_rows.size());
}

// Child lines have no columns, which tells views they have no children.
int ResultsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() && parent.internalId() != TOP_LEVEL ? 0 : 1;
}

QVariant ResultsModel::data(const QModelIndex& index, int role) const {
    const ResidueRow* row = row_record(index);
    if (row == nullptr) {
        return {};
    }
    const LineKind line = kind(index);
    // Every kind of line answers KindRole, which the delegate reads before anything else.
    if (role == KindRole) {
        return static_cast<int>(line);
    }
    if (line == LineKind::note && row->listing == Listing::pending) {
        switch (role) {
        case Qt::DisplayRole:
            return QStringLiteral("  ") + tr("Listing…");
        case WarningRole:
            return false;
        case Qt::AccessibleTextRole:
            return tr("Listing %1").arg(display_text(row->path));
        default:
            return {};
        }
    }
    if (line == LineKind::note) {
        switch (role) {
        case WarningRole:
            return true;
        case Qt::DisplayRole:
            // The sign and its spacing are no words: only the words are translated.
            return QStringLiteral("  \u26A0\uFE0F ") + tr("Permission denied");
        case Qt::AccessibleTextRole:
            return tr("Permission denied: %1 cannot be listed").arg(display_text(row->path));
        default:
            return {};
        }
    }
    if (line == LineKind::row) {
        switch (role) {
        case Qt::DisplayRole:
        case PathTextRole:
            return display_text(row->path);
        case Qt::AccessibleTextRole:
            // The category, the size and the path, joined with commas; only the parts are text
            // from the record, so the format is not translated.
            return QStringLiteral("%1, %2, %3")
                .arg(to_qstring(row->category), size_text(row->size_bytes), display_text(row->path));
        case Qt::AccessibleDescriptionRole:
            return tr("Check box for %1. %2 %1. %3")
                .arg(display_text(row->path), row->expanded ? tr("Collapse") : tr("Expand"), describe(*row));
        case Qt::ToolTipRole:
            return describe(*row);
        case CategoryRole:
            return to_qstring(row->category);
        case SizeTextRole:
            return size_text(row->size_bytes);
        case CheckedRole:
            return row->checked;
        case Qt::CheckStateRole:
            return row_check_state(*row);
        case ExpandedRole:
            return row->expanded;
        case BadgeColourRole:
            return get_category_color(row->category);
        default:
            return {};
        }
    }
    // Only entry lines get here, so the index's row is a position in child_rows.
    const ChildRow& child = row->child_rows[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return (child.is_dir ? FOLDER_ICON : FILE_ICON) + QStringLiteral("  ") +
               display_text(child_name(*row, child));
    case PathTextRole:
        return display_text(child.path);
    case EntryIconRole:
        return child.is_dir ? FOLDER_ICON : FILE_ICON;
    case EntryNameRole:
        return display_text(child_name(*row, child));
    case EntrySizeTextRole:
        // An unknown size gives an empty string, which the delegate takes as no size rectangle.
        return child.size_bytes ? size_text(*child.size_bytes) : QString();
    case Qt::AccessibleTextRole: {
        QString text =
            (child.is_dir ? tr("Folder %1") : tr("File %1")).arg(display_text(child_name(*row, child)));
        if (child.size_bytes) {
            text += QStringLiteral(", ") + size_text(*child.size_bytes);
        }
        return text;
    }
    case Qt::AccessibleDescriptionRole:
        return tr("Check box for %1").arg(display_text(child.path));
    case CheckedRole:
        return child.checked;
    case Qt::CheckStateRole:
        return child.checked ? Qt::Checked : Qt::Unchecked;
    default:
        return {};
    }
}

bool ResultsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role == Qt::CheckStateRole) {
        // A partly checked value counts as unchecked.
        return set_checked(index, value.value<Qt::CheckState>() == Qt::Checked);
    }
    if (role == CheckedRole) {
        return set_checked(index, value.toBool());
    }
    return false;
}

Qt::ItemFlags ResultsModel::flags(const QModelIndex& index) const {
    if (row_record(index) == nullptr) {
        return Qt::NoItemFlags;
    }
    const Qt::ItemFlags base = Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    switch (kind(index)) {
    case LineKind::row:
        // A row can have children, so unlike lines it lacks ItemNeverHasChildren; a note gets only
        // the base flags and no check box.
        return Qt::ItemIsEnabled | Qt::ItemIsUserCheckable;
    case LineKind::entry:
        return base | Qt::ItemIsUserCheckable;
    case LineKind::note:
        break;
    }
    return base;
}

} // namespace vazere
