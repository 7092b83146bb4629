#pragma once

#include "dir_reader.h"
#include "dir_stack.h"
#include "join_path.h"
#include "pruning.h"
#include "tree_measurer.h"
#include "unique_fd.h"
#include "vazere_scanner.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vazere {

// The rules every directory of one scan is handled by; read-only while the walk runs, so the
// walk's threads share one.
class ScanRules {
public:
    // `start_fd`: the start directory, open; its identity and those of the directories above it
    // are read here.
    ScanRules(const VazereScanner& scanner, const std::string& start_path, std::stop_token stop,
              const ScanHooks* hooks, int start_fd);

    const std::string& start_path() const { return start_path_; }
    // The start directory's identity.
    FileIdentity start_identity() const { return start_identity_; }
    // True when the directory of device `dev` and inode `ino` is the start or one above it, up to
    // the root: a link that leads there would have the walk measure the scan over again, or the
    // whole machine.
    bool holds_start(std::uint64_t dev, std::uint64_t ino) const {
        return std::find(start_chain_.begin(), start_chain_.end(), std::pair{dev, ino}) != start_chain_.end();
    }

    // The stop test of a directory just listed: false when the walk has to end before it.
    bool hand_over(std::string_view path) const {
        if (hooks_ != nullptr && hooks_->on_directory) {
            hooks_->on_directory(path);
        }
        return !stop_.stop_requested();
    }

    void before_measure(std::string_view path) const {
        if (hooks_ != nullptr && hooks_->on_measure) {
            hooks_->on_measure(path);
        }
    }

    // Read while a find is measured, so that a long measurement does not hold up a stop.
    bool stop_requested() const { return stop_.stop_requested(); }

    std::chrono::milliseconds stop_grace_time(std::chrono::milliseconds usual) const {
        return hooks_ != nullptr && hooks_->stop_grace_time ? *hooks_->stop_grace_time : usual;
    }

    // Helper thread `helper` (1 for the first) is about to be started.
    void before_thread_start(unsigned helper) const {
        if (hooks_ != nullptr && hooks_->before_thread_start) {
            hooks_->before_thread_start(helper);
        }
    }

    bool pruned(std::string_view parent, std::string_view name) const {
        return prune_ && is_pruned(start_path_, parent, name, scanner_.skip_dirs());
    }

    std::optional<CategoryIndex> category_of(std::string_view name) const {
        // Most names cannot begin any pattern; a table look-up settles them.
        if (name.empty() || !pattern_starts_[static_cast<unsigned char>(name.front())]) {
            return std::nullopt;
        }
        return category_matching(name);
    }

private:
    const VazereScanner& scanner_;
    const std::string& start_path_;
    const std::stop_token stop_;
    const ScanHooks* hooks_;
    bool prune_;
    std::array<bool, 256> pattern_starts_{};
    FileIdentity start_identity_;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> start_chain_; // devices and inodes, the start first
};

// The start directory, reached however long its path is; links in it are followed. When it
// cannot be opened, errno tells why.
UniqueFd open_start(const std::string& start_path);

// What a find is, beyond what measuring it tells.
struct FindKind {
    FileIdentity identity; // of the entry itself, a link not followed
    std::optional<std::string> link_target;
    bool link_holds_scan = false;

    // Sets what this tells in `find`, once it has been measured.
    void apply(ResidueItem& find) const;
};

struct OpenedFind {
    UniqueFd fd; // invalid when the find is not to be measured, or could not be opened
    FindKind kind;
};

// A find in the top directory of `stack`, opened through whatever its name leads to, as
// dir_size() of its path would, unless it is a link to the start or above it. Throws
// std::system_error when out of descriptors even after `stack` gave up what it could: the find
// could then not be measured at all.
OpenedFind open_find(const ScanRules& rules, DirStack& stack, std::string_view name);

// How much a walk still measures once it has seen the stop. A find in hand is finished when it
// is small, as every find of the directory in hand is, or when it takes little time; a larger one
// is given up and never reported (a part of its size would be a wrong size), so that a stop is not
// held up for long, also not on a cold disk where each entry may wait for a read. The allowance is
// the walk's, shared by all its threads: ENTRIES listed entries, and after those until TIME has
// passed since the stop was first seen.
class StopGrace {
public:
    static constexpr std::uint64_t ENTRIES = 1024;
    static constexpr std::chrono::milliseconds TIME{40};

    // One thread's account.
    struct Mark {
        bool seen = false;
        std::uint64_t listed = 0;
    };

    // False once the allowance is spent; `listed` counts the entries the calling thread's
    // measurer has listed in all.
    bool allows(const ScanRules& rules, Mark& mark, std::uint64_t listed) {
        if (!mark.seen) {
            if (!rules.stop_requested()) {
                return true;
            }
            mark.seen = true;
            mark.listed = listed;
            std::int64_t unset = 0;
            seen_at_.compare_exchange_strong(unset, now(), std::memory_order_relaxed);
        }
        const std::uint64_t spent =
            spent_.fetch_add(listed - mark.listed, std::memory_order_relaxed) + (listed - mark.listed);
        mark.listed = listed;
        return spent < ENTRIES ||
               now() - seen_at_.load(std::memory_order_relaxed) <
                   std::chrono::duration_cast<std::chrono::nanoseconds>(rules.stop_grace_time(TIME)).count();
    }

private:
    static std::int64_t now() {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    std::atomic<std::uint64_t> spent_{0};
    std::atomic<std::int64_t> seen_at_{0};
};

// Measures the find `measurer` has begun to its end, unless the stop's grace runs out first: the
// measurement is then abandoned and false returned. `after_step()` runs after every step that left
// more to measure, where the walk may share what is left.
template <typename AfterStep>
bool measure_within_grace(const ScanRules& rules, StopGrace& grace, StopGrace::Mark& mark,
                          TreeMeasurer& measurer, AfterStep&& after_step) {
    for (;;) {
        if (!grace.allows(rules, mark, measurer.entries_listed())) {
            measurer.abandon();
            return false;
        }
        if (!measurer.step()) {
            return true;
        }
        after_step();
    }
}

// Notes the subdirectories of the top directory, and the links that may lead to one; entries of
// other kinds play no role in the walk. False when the listing failed, even partway.
bool list_directory(DirStack& stack, DirReader& reader);

bool leads_to_directory(int dir_fd, const char* name);

// The pruning and matching of the top directory, after its stop test: leaves out pruned names,
// calls `on_find(name, category)` for every matching subdirectory in listing order, and keeps
// only the subdirectories to go into. When `on_find` returns false the walk has to end: the
// rest is left as it is and false returned.
template <typename OnFind>
bool visit_subdirectories(const ScanRules& rules, DirStack& stack, OnFind&& on_find) {
    const std::string_view parent = stack.path();
    for (auto ref = stack.first_child(); ref != stack.children_end(); ref = stack.next_child(ref)) {
        const std::string_view name = stack.child_name(ref);
        const DirStack::Kind kind = stack.child_kind(ref);
        if (rules.pruned(parent, name)) {
            stack.set_child_kind(ref, DirStack::Kind::skip);
            continue;
        }
        const std::optional<CategoryIndex> category = rules.category_of(name);
        if (!category) {
            // A link is never gone into; only its name could have mattered.
            if (kind == DirStack::Kind::link) {
                stack.set_child_kind(ref, DirStack::Kind::skip);
            }
            continue;
        }
        stack.set_child_kind(ref, DirStack::Kind::skip);
        if (kind == DirStack::Kind::link && !leads_to_directory(stack.fd(), name.data())) {
            continue;
        }
        if (!on_find(name, *category)) {
            return false;
        }
    }
    return true;
}

// How many threads a walk may use and how many descriptors each of its directory stacks may
// keep open, so that all of them together stay well inside the process's descriptor limit.
// More than MAX_WALK_THREADS are never used.
inline constexpr unsigned MAX_WALK_THREADS = 64;
struct WalkBudget {
    unsigned threads = 1;
    std::size_t window = 16;
};
WalkBudget walk_budget(unsigned requested_threads);

} // namespace vazere
