#include "mode_scan.h"

#include "tree_measurer.h"

namespace vazere {

std::string ModeScan::summary() const {
    if (total == 0) {
        return "No residues found.";
    }
    return "Found " + std::to_string(total) + " items \u2014 " + total_str;
}

ModeScan count_results(ResidueMap results) {
    ModeScan scan;
    if (const ResidueList* all = results.find(ALL_LABEL)) {
        scan.total = all->size();
        for (const ResidueItem& item : *all) {
            scan.total_bytes = saturating_add(scan.total_bytes, item.size_bytes);
        }
    }
    scan.total_str = VazereScanner::format_size(scan.total_bytes);
    scan.results = std::move(results);
    return scan;
}

ModeScan keep_mode(ResidueMap collection, ScanMode mode, const std::string& start_path,
                   const ScanStart& start) {
    ModeScan scan = mode == ScanMode::all
                        ? count_results(std::move(collection))
                        : count_results(build_mode_result(collection, mode_categories(mode)));
    scan.origin = {start_path, start.identity};
    scan.start_error = start.error;
    return scan;
}

ModeScan scan_for_mode(const VazereScanner& scanner, const std::string& start_path, ScanMode mode,
                       const InterruptEvent& interrupt_event, const ScanOptions& options) {
    ScanStart start;
    ScanOptions with_start = options;
    with_start.start = &start;
    ModeScan scan =
        keep_mode(scanner.find_residues(start_path, interrupt_event, with_start), mode, start_path, start);
    if (options.start != nullptr) {
        *options.start = start;
    }
    return scan;
}

} // namespace vazere
