#include "mode_scan.h"

namespace vazere {

std::string ModeScan::summary() const {
    return scan_summary(total, total_bytes);
}

std::string scan_summary(std::size_t total, std::uint64_t total_bytes) {
    if (total == 0) {
        return "No residues found.";
    }
    return "Found " + std::to_string(total) + " items \u2014 " + VazereScanner::format_size(total_bytes);
}

ModeScan count_results(ResidueMap results) {
    ModeScan scan;
    scan.total = results.size();
    for (const ResidueItem& find : results.all()) {
        scan.total_bytes = saturating_add(scan.total_bytes, find.size_bytes);
    }
    scan.results = std::move(results);
    return scan;
}

ModeScan keep_mode(ResidueMap collection, ScanMode mode, const std::string& start_path,
                   const ScanStart& start) {
    collection.keep_only(mode);
    ModeScan scan = count_results(std::move(collection));
    scan.origin = {start_path, start.identity};
    scan.start_error = start.error;
    return scan;
}

ModeScan scan_for_mode(const VazereScanner& scanner, const std::string& start_path, ScanMode mode,
                       std::stop_token stop, const ScanOptions& options) {
    ScanStart start;
    ScanOptions with_start = options;
    with_start.start = &start;
    ModeScan scan =
        keep_mode(scanner.find_residues(start_path, std::move(stop), with_start), mode, start_path, start);
    if (options.start != nullptr) {
        *options.start = start;
    }
    return scan;
}

} // namespace vazere
