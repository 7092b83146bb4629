#pragma once

#include "residue_types.h"

#include <compare>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vazere {

class ResultsModel;

// A listed find's name in the list: given when the rows are set and never given again, so that
// whatever happened to the list meanwhile, a later change names the same row or none.
struct RowId {
    std::uint64_t value = 0;

    auto operator<=>(const RowId&) const = default;
};

// One listed entry of an expanded row.
struct ChildRow {
    std::string path; // the row's path bytes, "/", the entry's name bytes
    bool checked = false;
    bool is_dir = false; // a directory once links are followed: shown with the folder icon
    std::optional<std::uint64_t> size_bytes;  // a regular file's, once links are followed; else none shown
    std::optional<std::uint64_t> freed_bytes; // what removing it frees; none for a folder (unmeasured)
    FileIdentity identity;                    // as the listing saw it: only that file is removed
};

// How far a row's entries have been listed.
enum class Listing {
    none,    // not yet, or the last listing failed: the next expansion asks again
    pending, // asked for: the row shows one "Listing…" line until it comes
    listed,  // child_rows holds them, as they were then; never listed again
    denied,  // refused for want of permission: the row shows the single warning line
};

// One result row: a found directory with its check, expansion and listed entries.
struct ResidueRow {
    RowId id{};
    std::string category;
    bool checked = false;
    std::string path; // as the scan reported it; bytes, never re-encoded
    std::uint64_t size_bytes = 0;
    FindFacts facts;                          // told in the row's tooltip and accessible description
    FileIdentity identity;                    // as the scan saw it: only that file is removed
    std::shared_ptr<const ScanOrigin> origin; // where the scan that found it started
    std::vector<ChildRow> child_rows;         // display order; empty until listed
    bool expanded = false;
    Listing listing = Listing::none;

private:
    friend class ResultsModel;
    int display_row_ = -1; // place among the shown rows, -1 while hidden
};

using ResidueRows = std::vector<std::unique_ptr<ResidueRow>>;

// The entry's name: its path without the row's path and the joining "/".
inline std::string_view child_name(const ResidueRow& row, const ChildRow& child) {
    return std::string_view(child.path).substr(row.path.size() + 1);
}

// What "Clean Selected" does with a row, read from its flags as they stand.
enum class RowAction {
    nothing,
    remove_row,      // the row's directory as a whole
    remove_children, // each checked listed entry on its own
};

RowAction decide_row_action(const ResidueRow& row);

// One unchecked, collapsed row per item of every category of `mode_categories` that has items
// in `result`, category after category, each in the result's order; `origin` is where the scan
// that made `result` started. Their ids are given when the model takes them.
std::vector<ResidueRow> make_rows(const ResidueMap& result, const std::vector<std::string>& mode_categories,
                                  const ScanOrigin& origin);

} // namespace vazere
