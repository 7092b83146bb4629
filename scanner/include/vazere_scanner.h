#pragma once

#include "catalogue.h"
#include "residue_types.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace vazere {

// The name of every category's finds together: the window's filter that shows them all.
inline constexpr std::string_view ALL_LABEL = "All";

// Test seam: lets a test act (typically set the stop signal) at a precise point of a walk.
// Callbacks may run on any of the walk's threads, possibly at the same time.
struct ScanHooks {
    // A directory is handed over, just before its stop test.
    std::function<void(std::string_view path)> on_directory;
    // A matched directory is about to be measured.
    std::function<void(std::string_view path)> on_measure;
    // Helper thread `helper` (1 for the first) is about to be started; throwing std::system_error
    // here fails its start as the system would.
    std::function<void(unsigned helper)> before_thread_start;
    // Replaces the time a stopped walk may still spend finishing a large find, so that a test
    // can tell a given-up measurement from a finished one however fast the machine is.
    std::optional<std::chrono::milliseconds> stop_grace_time;
};

// How a walk ended.
struct ScanEnd {
    FileIdentity start_identity; // the start directory's, once opened
    std::error_code start_error; // why the start could not be opened: the walk then found nothing
    // What ended the walk early that could not go on (out of descriptors or memory): what it
    // handed over is right, but not all there is.
    std::error_code failure;
};

struct ScanOptions {
    // Threads that walk and measure, the caller's included; 0 means 16 per hardware thread, so
    // that a walk that waits on the disk keeps it busy. Fewer are used when the descriptor limit
    // is too low for them all, never more than 64, and the calling thread alone when no other
    // can be started.
    unsigned threads = 0;
    const ScanHooks* hooks = nullptr;
    // The home directory, for where finds lie (FindFacts); empty when none is known.
    std::string home;
    // When set, called on the calling thread with the start directory's identity once it is open,
    // before the first find: for a consumer that needs it while the walk still runs.
    std::function<void(const FileIdentity& start)> on_start;
    // The calling thread only hands the finds over, and walks and measures only when no other
    // thread can be started: a caller that has to answer in time (see BackgroundScan) is then
    // not held in the kernel by a file system that stopped answering. `threads` then counts the
    // walk's threads without it.
    bool caller_only_delivers = false;
};

// Finds, measures and removes the directories that AI assistants and package installs leave behind.
// Holds only fixed tables, so one scanner may serve several threads at once.
class VazereScanner {
public:
    VazereScanner();

    // CATEGORIES, in match order: the first category with a matching prefix pattern wins.
    const std::vector<Category>& categories() const { return CATEGORIES; }
    // Names and top-level prefixes a walk from "/" leaves out.
    const std::vector<std::string>& skip_dirs() const { return skip_dirs_; }

    // The category whose pattern `name` begins with, or nothing.
    const std::string* match_category(std::string_view name) const;

    // Walks the tree below `start_path` and calls `on_find` for every matching directory, each
    // measured, with its facts, before it is delivered. Never enters a find. Ends early once a stop
    // is requested on `stop`, or when it cannot go on (ScanEnd::failure); a find still being
    // measured a few thousand entries after a stop is given up and not delivered, so that a stop is
    // not held up by a large one. `on_find` is called on the calling thread, one find at a time;
    // with one thread in walk order, with more in the order the finds are measured in full. Blocks
    // until every thread of the walk has ended. An exception that `on_find` throws ends the walk
    // too, and reaches the caller then; std::bad_alloc and std::system_error are told as the
    // failure instead.
    ScanEnd scan_stream(const std::string& start_path, std::stop_token stop,
                        const std::function<void(ResidueItem&&)>& on_find,
                        const ScanOptions& options = {}) const;

    // The whole stream, every category's finds; what ended it is not told. Blocks until the walk
    // ends.
    ResidueMap find_residues(const std::string& start_path, std::stop_token stop,
                             const ScanOptions& options = {}) const;

    // Apparent size of every file below `path` (which may itself be a link to a directory);
    // links below it are not followed, unreadable entries are skipped. Saturates at 2^64-1.
    // 0 when the process runs out of descriptors or memory on the way.
    static std::uint64_t dir_size(const std::string& path);

    // "0B", or a number with one or two decimals and a unit from B to TB in steps of 1024.
    static std::string format_size(std::uint64_t size_bytes);

    // Removes `path` (a directory tree or a single entry) without following any link below it.
    static RemovalResult delete_folder(const std::string& path);

private:
    std::vector<std::string> skip_dirs_;
};

} // namespace vazere
