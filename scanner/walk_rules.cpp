#include "walk_rules.h"

#include "path_resolver.h"
#include "read_identity.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>

namespace vazere {

ScanRules::ScanRules(const VazereScanner& scanner, const std::string& start_path, std::stop_token stop,
                     const ScanHooks* hooks, int start_fd)
    : scanner_(scanner), start_path_(start_path), stop_(std::move(stop)), hooks_(hooks),
      prune_(start_path == "/") {
    if (const std::optional<FileIdentity> start = read_identity(start_fd)) {
        start_identity_ = *start;
    }
    struct stat status {};
    UniqueFd up;
    int current = start_fd;
    while (::fstat(current, &status) == 0) {
        const std::pair<std::uint64_t, std::uint64_t> numbers{status.st_dev, status.st_ino};
        if (!start_chain_.empty() && start_chain_.back() == numbers) {
            break; // the root is its own parent
        }
        start_chain_.push_back(numbers);
        UniqueFd next(::openat(current, "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!next) {
            break;
        }
        up = std::move(next);
        current = up.get();
    }
    for (const auto& category : scanner.categories()) {
        for (const auto& pattern : category.patterns) {
            if (!pattern.empty()) {
                pattern_starts_[static_cast<unsigned char>(pattern.front())] = true;
            }
        }
    }
}

UniqueFd open_start(const std::string& start_path) {
    int error = 0;
    UniqueFd start;
    {
        const ResolvedPath resolved = resolve_path(start_path);
        error = resolved.error;
        if (error == 0) {
            start.reset(
                ::openat(resolved.dir_fd(), resolved.name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            error = start ? 0 : errno;
        }
    }
    // Kept past the closing of the resolver's descriptors for the caller to tell why.
    errno = error;
    return start;
}

void FindKind::apply(ResidueItem& find) const {
    find.identity = identity;
    if (link_target) {
        // Removing a link to a directory is refused: it frees nothing, whatever it leads to.
        find.facts.link_target = link_target;
        find.facts.freed_bytes = 0;
        find.facts.kept_elsewhere_bytes = 0;
    }
    if (link_holds_scan) {
        find.facts.link_holds_scan = true;
        find.facts.complete = false;
    }
}

OpenedFind open_find(const ScanRules& rules, DirStack& stack, std::string_view name) {
    // `name` comes from a directory listing and is followed by its terminating NUL.
    OpenedFind opened;
    struct statx status {};
    const bool known = stat_entry(stack.fd(), name.data(), STATX_SIZE, status);
    if (known && S_ISLNK(status.stx_mode)) {
        std::string target(static_cast<std::size_t>(std::max<std::uint64_t>(status.stx_size, PATH_MAX)) + 1,
                           '\0');
        const ssize_t length = ::readlinkat(stack.fd(), name.data(), target.data(), target.size());
        target.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
        opened.kind.link_target = std::move(target);
    }
    opened.fd = stack.open_in_top(name.data(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (!opened.fd && is_out_of_resources(errno)) {
        const int cause = errno;
        throw std::system_error(cause, std::generic_category(), "opening a find");
    }
    if (known) {
        // The descriptor serves for a generation only where the file system reports no birth time.
        opened.kind.identity = identity_from(status, opened.fd ? opened.fd.get() : -1);
    }
    struct stat reached {};
    if (opened.fd && opened.kind.link_target && ::fstat(opened.fd.get(), &reached) == 0 &&
        rules.holds_start(reached.st_dev, reached.st_ino)) {
        opened.kind.link_holds_scan = true;
        opened.fd.reset();
    }
    return opened;
}

bool list_directory(DirStack& stack, DirReader& reader) {
    const int fd = stack.fd();
    reader.reset(fd);
    DirEntry entry;
    while (reader.next(entry)) {
        switch (entry.type) {
        case DT_DIR:
            stack.add_child(entry.name, DirStack::Kind::enter);
            break;
        case DT_LNK:
            stack.add_child(entry.name, DirStack::Kind::link);
            break;
        case DT_UNKNOWN: {
            struct stat status {};
            if (::fstatat(fd, entry.name.data(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
                break;
            }
            if (S_ISDIR(status.st_mode)) {
                stack.add_child(entry.name, DirStack::Kind::enter);
            } else if (S_ISLNK(status.st_mode)) {
                stack.add_child(entry.name, DirStack::Kind::link);
            }
            break;
        }
        default:
            break;
        }
    }
    return reader.error() == 0;
}

bool leads_to_directory(int dir_fd, const char* name) {
    struct stat status {};
    return ::fstatat(dir_fd, name, &status, 0) == 0 && S_ISDIR(status.st_mode);
}

WalkBudget walk_budget(unsigned requested_threads) {
    constexpr std::size_t MAX_WINDOW = 16;
    constexpr std::size_t MIN_WINDOW = 2;
    // Each thread keeps a walking and a measuring stack, a few descriptors in passing, and may
    // have one subtree waiting for it in the queue.
    constexpr std::size_t PER_THREAD_EXTRA = 5;

    // The default keeps many reads in flight per core. A cold walk spends nearly all its time
    // waiting for directory and inode blocks, one read per thread at a time, while a disk serves
    // many reads at once: with one thread per core the cores and the disk both idle. From the cache
    // a walk is bound by the processor and threads beyond one per core only take turns, at little
    // cost: an idle thread sleeps until it is handed work, and each keeps under 100 KiB. On two
    // cores with a virtual disk (scale-1 tree), 32 threads walk a cold tree about twice as fast as
    // 2, as fast as 64, and no slower than 2 from the cache. On 16 cores with an NVMe disk this is
    // the cap, 64 reads in flight, about what such a disk needs for its full rate of small reads,
    // and 4 threads per core from the cache. On a network file system every read waits a round
    // trip; 64 in flight hide most of it, and more would mostly load the server.
    constexpr unsigned DEFAULT_THREADS_PER_CORE = 16;

    unsigned threads = requested_threads != 0
                           ? requested_threads
                           : DEFAULT_THREADS_PER_CORE * std::max(1u, std::thread::hardware_concurrency());
    threads = std::min(threads, MAX_WALK_THREADS);
    rlimit limit{};
    std::size_t available = 1024;
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        available = static_cast<std::size_t>(limit.rlim_cur);
    }
    // The rest of the process keeps what it already has open and some room to spare.
    const std::size_t budget = available - std::min<std::size_t>(64, available / 4);
    const std::size_t most_threads = std::max<std::size_t>(1, budget / (2 * MIN_WINDOW + PER_THREAD_EXTRA));
    threads = static_cast<unsigned>(std::min<std::size_t>(threads, most_threads));
    const std::size_t per_thread = budget / threads;
    const std::size_t window = per_thread > PER_THREAD_EXTRA ? (per_thread - PER_THREAD_EXTRA) / 2 : 0;
    return {threads, std::clamp(window, MIN_WINDOW, MAX_WINDOW)};
}

} // namespace vazere
