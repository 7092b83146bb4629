#include "dir_reader.h"
#include "dir_stack.h"
#include "path_resolver.h"
#include "tree_measurer.h"
#include "vazere_scanner.h"

#include <algorithm>
#include <array>
#include <dirent.h>
#include <exception>
#include <fcntl.h>
#include <sys/stat.h>

namespace vazere {

namespace {

// The rules every directory of one scan is handled by; read-only while the walk runs.
class ScanRules {
public:
    ScanRules(const VazereScanner& scanner, const std::string& start_path,
              const InterruptEvent& interrupt_event, const ScanHooks* hooks)
        : scanner_(scanner), start_path_(start_path), interrupt_event_(interrupt_event), hooks_(hooks),
          prune_(start_path == "/") {
        for (const auto& category : scanner.categories()) {
            for (const auto& pattern : category.patterns) {
                if (!pattern.empty()) {
                    pattern_starts_[static_cast<unsigned char>(pattern.front())] = true;
                }
            }
        }
    }

    const std::string& start_path() const { return start_path_; }

    // Step A for a directory just listed: false when the walk has to end before it.
    bool hand_over(std::string_view path) const {
        if (hooks_ != nullptr && hooks_->on_directory) {
            hooks_->on_directory(path);
        }
        return !interrupt_event_.is_set();
    }

    void before_measure(std::string_view path) const {
        if (hooks_ != nullptr && hooks_->on_measure) {
            hooks_->on_measure(path);
        }
    }

    bool pruned(std::string_view parent, std::string_view name) const {
        return prune_ && is_pruned(start_path_, parent, name, scanner_.skip_dirs());
    }

    const std::string* category_of(std::string_view name) const {
        // Most names cannot begin any pattern; a table look-up settles them.
        if (name.empty() || !pattern_starts_[static_cast<unsigned char>(name.front())]) {
            return nullptr;
        }
        return scanner_.match_category(name);
    }

private:
    const VazereScanner& scanner_;
    const std::string& start_path_;
    const InterruptEvent& interrupt_event_;
    const ScanHooks* hooks_;
    bool prune_;
    std::array<bool, 256> pattern_starts_{};
};

UniqueFd open_start(const std::string& start_path) {
    const ResolvedPath resolved = resolve_path(start_path);
    if (resolved.error != 0) {
        return {};
    }
    return UniqueFd(::openat(resolved.dir_fd(), resolved.name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// Notes the subdirectories of the top directory, and the links that may lead to one. Entries
// of other kinds play no role in the walk. False when the listing failed.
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

// Steps B to D for the top directory: leaves out pruned names, calls `on_match(name, category)`
// for every matching subdirectory in listing order, and keeps only the subdirectories to go into.
template <typename OnMatch> void match_children(const ScanRules& rules, DirStack& stack, OnMatch&& on_match) {
    const std::string_view parent = stack.path();
    for (auto ref = stack.first_child(); ref != stack.children_end(); ref = stack.next_child(ref)) {
        const std::string_view name = stack.child_name(ref);
        const DirStack::Kind kind = stack.child_kind(ref);
        if (rules.pruned(parent, name)) {
            stack.set_child_kind(ref, DirStack::Kind::skip);
            continue;
        }
        const std::string* category = rules.category_of(name);
        if (category == nullptr) {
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
        on_match(name, *category);
    }
}

// A match is measured through whatever its name leads to, as get_dir_size() of its path would.
UniqueFd open_match(int dir_fd, std::string_view name) {
    return UniqueFd(::openat(dir_fd, name.data(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

constexpr std::size_t DESCRIPTOR_WINDOW = 16;

void walk_one_thread(const ScanRules& rules, UniqueFd root, const std::function<void(ResidueHit&&)>& on_hit) {
    DirStack stack(DESCRIPTOR_WINDOW);
    DirReader reader;
    TreeMeasurer measurer(DESCRIPTOR_WINDOW);
    stack.reset(std::move(root), rules.start_path());
    do {
        if (!list_directory(stack, reader)) {
            stack.discard_children();
            continue;
        }
        if (!rules.hand_over(stack.path())) {
            return;
        }
        match_children(rules, stack, [&](std::string_view name, const std::string& category) {
            std::string path = join_path(stack.path(), name);
            rules.before_measure(path);
            const std::uint64_t size = measurer.measure(open_match(stack.fd(), name));
            on_hit(ResidueHit{category, std::move(path), VazereScanner::format_size(size), size});
        });
    } while (stack.advance());
}

} // namespace

void VazereScanner::scan_stream(const std::string& start_path, const InterruptEvent& interrupt_event,
                                const std::function<void(ResidueHit&&)>& on_hit,
                                const ScanOptions& options) const {
    UniqueFd root = open_start(start_path);
    if (!root) {
        return;
    }
    const ScanRules rules(*this, start_path, interrupt_event, options.hooks);
    walk_one_thread(rules, std::move(root), on_hit);
}

ResidueMap VazereScanner::find_residues(const std::string& start_path, const InterruptEvent& interrupt_event,
                                        const ScanOptions& options) const {
    ResidueMap result;
    for (const auto& category : categories_) {
        result[category.name];
    }
    result["All"];
    try {
        scan_stream(
            start_path, interrupt_event,
            [&](ResidueHit&& hit) {
                ResidueItem item{std::move(hit.path), std::move(hit.size_text), hit.size_bytes};
                result[hit.category].push_back(item);
                result["All"].push_back(std::move(item));
            },
            options);
    } catch (const std::exception&) {
        // A failure ends the walk quietly; what it reported so far stays.
    }
    for (auto& entry : result) {
        std::sort(entry.second.begin(), entry.second.end(),
                  [](const ResidueItem& a, const ResidueItem& b) { return a.path < b.path; });
    }
    return result;
}

} // namespace vazere
