#include "commands.h"

#include "home_directory.h"
#include "line_format.h"
#include "vazere_scanner.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <unordered_map>

namespace vazere::cli {

namespace {

constexpr int EXIT_INTERRUPTED = 130;

bool write_text(std::FILE* stream, std::string_view text) {
    return std::fwrite(text.data(), 1, text.size(), stream) == text.size();
}

// Reports a failed standard output once, at the end, instead of after every line.
int finish_output(int status) {
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        std::fprintf(stderr, "vazere: cannot write the output: %s\n", std::strerror(errno));
        return 1;
    }
    return status;
}

std::uint64_t saturating_add(std::uint64_t sum, std::uint64_t value) {
    return value > std::numeric_limits<std::uint64_t>::max() - sum ? std::numeric_limits<std::uint64_t>::max()
                                                                   : sum + value;
}

} // namespace

int run_scan(const CommandLine& command, const std::string& start_path,
             const InterruptEvent& interrupt_event) {
    const VazereScanner scanner;
    ScanOptions options;
    options.threads = command.threads;
    options.home = home_directory().value_or(std::string());
    const ResidueMap collection = scanner.find_residues(start_path, interrupt_event, options);
    const ResidueMap shown =
        command.mode == "all" ? collection : build_mode_result(collection, mode_categories(command.mode));

    // "All" carries no categories; every path stands in exactly one category list.
    std::unordered_map<std::string_view, std::string_view> category_of;
    for (const auto& [key, items] : shown) {
        if (key != "All") {
            for (const ResidueItem& item : items) {
                category_of.emplace(item.path, key);
            }
        }
    }

    std::vector<const ResidueItem*> printed;
    if (const ResidueList* all = shown.find("All")) {
        const std::int64_t now = std::time(nullptr);
        for (const ResidueItem& item : *all) {
            if (command.min_size && item.size_bytes < *command.min_size) {
                continue;
            }
            if (command.older_than_days && item.facts.newest_mtime) {
                const std::uint64_t days = *command.older_than_days;
                const std::int64_t age = now - *item.facts.newest_mtime;
                if (days > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max() / 86400) ||
                    age < static_cast<std::int64_t>(days) * 86400) {
                    continue;
                }
            }
            printed.push_back(&item);
        }
    }
    if (command.sort_by_size) {
        std::stable_sort(printed.begin(), printed.end(), [](const ResidueItem* a, const ResidueItem* b) {
            return a->size_bytes > b->size_bytes;
        });
    }
    std::size_t total = 0;
    std::uint64_t total_bytes = 0;
    for (const ResidueItem* item : printed) {
        const std::string_view category = category_of[item->path];
        write_text(stdout, command.json ? json_line(category, *item) : hit_line(category, *item));
        ++total;
        total_bytes = saturating_add(total_bytes, item->size_bytes);
    }
    const int status = finish_output(interrupt_event.is_set() ? EXIT_INTERRUPTED : 0);
    write_text(stderr, summary_line(total, total_bytes) + "\n");
    return status;
}

int run_print(std::string_view text) {
    write_text(stdout, text);
    return finish_output(0);
}

int run_remove(const CommandLine& command) {
    bool all_removed = true;
    for (const std::string& path : command.remove_paths) {
        const RemovalResult result = VazereScanner::delete_folder(path);
        // Escaped like scan's paths, so that each message stays one line whatever the path holds.
        std::FILE* stream = result.success ? stdout : stderr;
        write_text(stream, escape_field(result.message) + "\n");
        std::fflush(stream);
        all_removed = all_removed && result.success;
    }
    return finish_output(all_removed ? 0 : 1);
}

} // namespace vazere::cli
