#pragma once

#include "residue_types.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vazere {

// One listed entry of an expanded row.
struct ChildRow {
    std::string path; // the row's path bytes, "/", the entry's name bytes
    bool checked = false;
    bool is_dir = false;   // a directory once links are followed: shown with the folder icon
    std::string size_text; // empty when no size is shown
    FileIdentity identity; // as the listing saw it: only that file is removed
};

// One result row: a found directory with its check, expansion and listed entries.
struct ResidueRow {
    std::string cat;
    bool checked = false;
    std::string path; // as the scan reported it; bytes, never re-encoded
    std::string size_text;
    std::uint64_t size_bytes = 0;             // what size_text tells
    FindFacts facts;                          // told in the row's tooltip and accessible description
    FileIdentity identity;                    // as the scan saw it: only that file is removed
    std::shared_ptr<const ScanOrigin> origin; // where the scan that found it started
    std::vector<ChildRow> child_rows;         // display order; empty until listed
    bool expanded = false;
    bool filled = false;            // listed once; never listed again
    bool permission_denied = false; // filled with the single warning line instead of entries
    std::uint64_t listing = 0;      // the number of its listing on the way; 0 when none is
    int display_row = -1;           // place among the shown rows, -1 while hidden (kept by ResultsModel)
};

using ResidueRows = std::vector<std::unique_ptr<ResidueRow>>;

// The entry's name: its path without the row's path and the joining "/".
inline std::string_view child_name(const ResidueRow& row, const ChildRow& child) {
    return std::string_view(child.path).substr(row.path.size() + 1);
}

// One unchecked, collapsed row per item of every category of `mode_categories` that has items
// in `result`, category after category, each in the result's order; `origin` is where the scan
// that made `result` started.
std::vector<ResidueRow> make_rows(const ResidueMap& result, const std::vector<std::string>& mode_categories,
                                  const ScanOrigin& origin);

} // namespace vazere
