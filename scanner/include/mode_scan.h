#pragma once

#include "residue_types.h"
#include "vazere_scanner.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vazere {

// One scan for a mode, counted: what the window shows and `vazere scan` prints.
struct ModeScan {
    ResidueMap results;            // the mode's result map ("All" first)
    std::size_t total = 0;         // items in "All"
    std::uint64_t total_bytes = 0; // their sizes added, stopping at 2^64-1
    std::string total_str;         // format_size of total_bytes
    ScanOrigin origin;             // where it started, for removing its finds
    int start_error = 0;           // errno when the start could not be opened: nothing was scanned

    // "Found {total} items — {total_str}", or "No residues found." when there is no item.
    std::string summary() const;
};

// Counts and totals `results`, a map whose "All" lists every item once.
ModeScan count_results(ResidueMap results);

// What `mode` shows of `collection`, a map as find_residues() gives it, for a walk from
// `start_path` that began as `start` tells: ai or npm give that mode's result map
// (build_mode_result); all keeps the collection with every category.
ModeScan keep_mode(ResidueMap collection, ScanMode mode, const std::string& start_path,
                   const ScanStart& start);

// Collects below `start_path` and keeps what `mode` shows: ai or npm give that mode's result
// map (build_mode_result); all keeps the collection with every category. Ends early, like the
// walk, once `interrupt_event` is set.
ModeScan scan_for_mode(const VazereScanner& scanner, const std::string& start_path, ScanMode mode,
                       const InterruptEvent& interrupt_event, const ScanOptions& options = {});

} // namespace vazere
