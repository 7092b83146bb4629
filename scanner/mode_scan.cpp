/*
 * Turns one walk's finds into a ModeScan for one mode. scan_for_mode collects every streamed find,
 * and keep_mode drops the categories the mode does not show. count_results totals the count and
 * bytes, which summary() puts into words.
 */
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
        // Saturating, so many huge finds stop the total at 2^64-1 instead of wrapping round to a
        // small number.
        scan.total_bytes = saturating_add(scan.total_bytes, find.size_bytes);
    }
    scan.results = std::move(results);
    return scan;
}

ModeScan keep_mode(ResidueMap collection, ScanMode mode, ScanOrigin origin, std::error_code start_error) {
    // Filtered before counting, so the totals and the summary cover only the categories the mode
    // shows.
    collection.keep_only(mode);
    ModeScan scan = count_results(std::move(collection));
    scan.origin = std::move(origin);
    scan.start_error = start_error;
    return scan;
}

ModeScan scan_for_mode(const VazereScanner& scanner, const std::string& start_path, ScanMode mode,
                       std::stop_token stop, const ScanOptions& options) {
    std::vector<ResidueItem> finds;
    const ScanEnd end = scanner.scan_stream(
        start_path, std::move(stop), [&](ResidueItem&& find) { finds.push_back(std::move(find)); }, options);
    return keep_mode(ResidueMap(std::move(finds)), mode, {start_path, end.start_identity}, end.start_error);
}

} // namespace vazere
