#pragma once

#include "residue_types.h"
#include "vazere_scanner.h"

#include <cstddef>
#include <cstdint>
#include <stop_token>
#include <string>
#include <string_view>
#include <system_error>

namespace vazere {

// One scan for a mode, counted: what the window shows and `vazere scan` prints.
struct ModeScan {
    ResidueMap results;            // the finds of the categories the mode shows
    std::size_t total = 0;         // how many
    std::uint64_t total_bytes = 0; // their sizes added, stopping at 2^64-1
    ScanOrigin origin;             // where it started, for removing its finds
    std::error_code start_error;   // the start could not be opened: nothing was scanned

    // scan_summary() of its finds.
    std::string summary() const;
};

// "Found {total} items — {size of total_bytes}", or "No residues found." when `total` is 0.
std::string scan_summary(std::size_t total, std::uint64_t total_bytes);

// Counts and totals `results`.
ModeScan count_results(ResidueMap results);

// What `mode` shows of `collection`, every category's finds of a walk from `origin` that began
// with `start_error`.
ModeScan keep_mode(ResidueMap collection, ScanMode mode, ScanOrigin origin, std::error_code start_error);

// Collects below `start_path` and keeps what `mode` shows. Ends early, like the walk, once a stop
// is requested on `stop`.
ModeScan scan_for_mode(const VazereScanner& scanner, const std::string& start_path, ScanMode mode,
                       std::stop_token stop, const ScanOptions& options = {});

} // namespace vazere
