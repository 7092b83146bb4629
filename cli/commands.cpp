#include "commands.h"

#include "background_scan.h"
#include "home_directory.h"
#include "line_format.h"
#include "mode_scan.h"
#include "path_text.h"
#include "removal.h"
#include "vazere_scanner.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <stop_token>
#include <system_error>
#include <vector>

namespace vazere::cli {

namespace {

constexpr int EXIT_INTERRUPTED = 130;

// How often the wait for the walk looks at the interrupt flag, which a signal handler cannot wake.
constexpr std::chrono::milliseconds STOP_POLL{20};
// How long a stopped walk may still take to finish the finds in hand before what was found is
// printed without them: beyond it, a walk thread is most likely held in the kernel by a file
// system that stopped answering, which only the kernel can let go.
constexpr std::chrono::milliseconds STOP_WAIT{800};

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

// Waits for the walk to end, once it has been stopped for STOP_WAIT at most. A signal handler may
// not ask for a stop itself (request_stop() takes a lock and runs callbacks): it sets
// `interrupted`, which this wait turns into the walk's stop within STOP_POLL.
void wait_for_walk(BackgroundScan& walk, const std::atomic<bool>& interrupted, std::stop_source& stop) {
    while (!walk.wait_until(std::chrono::steady_clock::now() + STOP_POLL)) {
        if (interrupted.load()) {
            stop.request_stop();
            walk.wait_until(std::chrono::steady_clock::now() + STOP_WAIT);
            return;
        }
    }
}

// Whether the filters of `command` let `find` be printed.
bool is_printed(const CommandLine& command, const ResidueItem& find, std::int64_t now) {
    if (command.min_size && find.size_bytes < *command.min_size) {
        return false;
    }
    if (!command.older_than_days) {
        return true;
    }
    // A find that could not be read through may hold something newer than what was seen.
    if (!find.facts.complete) {
        return false;
    }
    if (!find.facts.newest_mtime) {
        return true;
    }
    const std::uint64_t days = *command.older_than_days;
    const std::int64_t age = now - *find.facts.newest_mtime;
    return days <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max() / 86400) &&
           age >= static_cast<std::int64_t>(days) * 86400;
}

} // namespace

int run_scan(const CommandLine& command, const std::string& start_path,
             const std::atomic<bool>& interrupted) {
    const VazereScanner scanner;
    ScanOptions options;
    options.threads = command.threads;
    options.home = home_directory().value_or(std::string());
    // Ctrl-C is left to this thread, which never waits in a file system call: a walk thread held
    // in the kernel would run the handler only once it is let go.
    sigset_t interrupt_only;
    sigset_t previous;
    ::sigemptyset(&interrupt_only);
    ::sigaddset(&interrupt_only, SIGINT);
    ::pthread_sigmask(SIG_BLOCK, &interrupt_only, &previous);
    std::stop_source stop;
    if (interrupted.load()) {
        stop.request_stop(); // caught before the walk began: it looks at nothing
    }
    BackgroundScan walk(scanner, start_path, command.mode, stop.get_token(), options);
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    wait_for_walk(walk, interrupted, stop);
    const ModeScan scan = walk.take();
    if (scan.start_error) {
        // Not "No residues found.": nothing was looked at.
        write_text(stderr, "vazere: cannot scan " + path_text(start_path) + ": " +
                               std::strerror(scan.start_error.value()) + "\n");
        return finish_output(1);
    }

    // The filters and the order apply to what is printed, and the summary counts what is printed.
    const std::int64_t now = std::time(nullptr);
    std::vector<const ResidueItem*> printed;
    printed.reserve(scan.results.size());
    for (const ResidueItem& find : scan.results.all()) {
        if (is_printed(command, find, now)) {
            printed.push_back(&find);
        }
    }
    if (command.mode == ScanMode::all) {
        // Every category in one list, by path, rather than category after category.
        std::sort(printed.begin(), printed.end(),
                  [](const ResidueItem* a, const ResidueItem* b) { return a->path < b->path; });
    }
    if (command.sort_by_size) {
        std::stable_sort(printed.begin(), printed.end(), [](const ResidueItem* a, const ResidueItem* b) {
            return a->size_bytes > b->size_bytes;
        });
    }
    std::uint64_t printed_bytes = 0;
    for (const ResidueItem* find : printed) {
        write_text(stdout, command.json ? json_line(*find) : find_line(*find));
        printed_bytes = saturating_add(printed_bytes, find->size_bytes);
    }
    int status = finish_output(interrupted.load() ? EXIT_INTERRUPTED : 0);
    // Closed before a walk held in the kernel is waited for, so that a pipeline reading the
    // output ends; the program itself cannot end before the kernel lets those threads go.
    if (std::fclose(stdout) != 0 && status != 1) {
        std::fprintf(stderr, "vazere: cannot write the output: %s\n", std::strerror(errno));
        status = 1;
    }
    write_text(stderr, scan_summary(printed.size(), printed_bytes) + "\n");
    walk.wait();
    if (const std::error_code failure = walk.failure()) {
        // What was printed is right but not all there is.
        write_text(stderr, "vazere: the scan could not go on: " + failure.message() + "\n");
        status = status == 0 ? 1 : status;
    }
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
        // The path shown like scan's paths, so that each message stays one line whatever it holds.
        std::FILE* stream = result.success ? stdout : stderr;
        write_text(stream, removal_message(path_text(path), result) + "\n");
        std::fflush(stream);
        all_removed = all_removed && result.success;
    }
    return finish_output(all_removed ? 0 : 1);
}

} // namespace vazere::cli
