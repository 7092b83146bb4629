#pragma once

// Helpers shared by the removal tests.

#include "fixture_tree.h"
#include "path_text.h"
#include "removal.h"
#include "residue_types.h"
#include "unprivileged.h"
#include "vazere_scanner.h"

#include <QByteArray>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace vazere {

// How QCOMPARE shows a removal's outcome.
inline char* toString(const RemovalResult& result) {
    const std::string text = (result.success ? "success" : "failure") + std::string(" refusal=") +
                             std::to_string(static_cast<int>(result.refusal)) +
                             " error=" + std::to_string(result.error.value()) +
                             " subject=" + path_text(result.subject);
    return qstrdup(text.c_str());
}

} // namespace vazere

namespace vazere::test {

inline QByteArray bytes(const std::string& text) {
    return QByteArray::fromStdString(text);
}

// What a removal is expected to give: the tests compare the outcome itself; test_path_text holds
// the wording of each one.
inline RemovalResult removed() {
    RemovalResult result;
    result.success = true;
    return result;
}
inline RemovalResult refused_as(RemovalRefusal refusal) {
    RemovalResult result;
    result.refusal = refusal;
    return result;
}
inline RemovalResult failed_with(int error, std::string subject) {
    RemovalResult result;
    result.error = std::error_code(error, std::generic_category());
    result.subject = std::move(subject);
    return result;
}

// Names of `dir` in the order the kernel lists them (the order removal handles them in).
inline std::vector<std::string> listing_order(const std::string& dir) {
    std::vector<std::string> names;
    DIR* stream = ::opendir(dir.c_str());
    if (stream == nullptr) {
        fail("opendir " + dir);
    }
    while (const dirent* entry = ::readdir(stream)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    ::closedir(stream);
    return names;
}

// Gives `path` and everything below it to "nobody", so that an unprivileged child may change it.
inline void chown_to_nobody(const std::string& path) {
    const std::optional<Account> nobody = nobody_account();
    if (!nobody) {
        fail("no user nobody");
    }
    const auto give = [&](const std::string& entry) {
        if (::lchown(entry.c_str(), nobody->uid, nobody->gid) != 0) {
            fail("lchown " + entry);
        }
    };
    give(path);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) {
        give(entry.path().string());
    }
}

// A removal's result as one message from a child process, and back: success, refusal and errno,
// then the subject's bytes to the end.
inline std::string reply_of(const RemovalResult& result) {
    return std::string(result.success ? "1" : "0") + std::to_string(static_cast<int>(result.refusal)) + ' ' +
           std::to_string(result.error.value()) + ' ' + result.subject;
}
inline RemovalResult result_of(const std::string& reply) {
    RemovalResult result;
    result.success = reply.front() == '1';
    const std::size_t error_at = reply.find(' ') + 1;
    const std::size_t subject_at = reply.find(' ', error_at) + 1;
    result.refusal = static_cast<RemovalRefusal>(std::stoi(reply.substr(1, error_at - 2)));
    const int error = std::stoi(reply.substr(error_at, subject_at - error_at - 1));
    if (error != 0) {
        result.error = std::error_code(error, std::generic_category());
    }
    result.subject = reply.substr(subject_at);
    return result;
}

// delete_folder run as "nobody" in a forked child; nothing when privileges could not be dropped.
inline std::optional<RemovalResult> delete_unprivileged(const std::string& path,
                                                        const RemovalHooks& hooks = {}) {
    const std::optional<std::string> reply =
        run_unprivileged([&] { return reply_of(delete_folder(path, hooks)); });
    if (!reply || reply->empty()) {
        return std::nullopt;
    }
    return result_of(*reply);
}

// A mount for the life of the object; lazily detached at the end so that the temporary tree can
// be cleaned up.
class Mount {
public:
    Mount(const std::string& source, const std::string& target, const char* type, unsigned long flags)
        : target_(target) {
        if (::mount(source.c_str(), target.c_str(), type, flags, nullptr) != 0) {
            error_ = errno;
        }
    }
    Mount(const Mount&) = delete;
    Mount& operator=(const Mount&) = delete;
    ~Mount() {
        if (error_ == 0) {
            ::umount2(target_.c_str(), MNT_DETACH);
        }
    }

    bool mounted() const { return error_ == 0; }
    QByteArray skip_reason() const {
        return QByteArray("cannot mount here (") + std::strerror(error_) +
               "); mounting needs root with CAP_SYS_ADMIN";
    }

private:
    std::string target_;
    int error_ = 0;
};

// The finds of a scan of `start`, as the window would remove them.
inline std::vector<FoundTarget> found_below(const std::string& start) {
    const VazereScanner scanner;
    std::vector<FoundTarget> targets;
    const ScanEnd end = scanner.scan_stream(start, {}, [&](ResidueItem&& find) {
        targets.push_back({{start, {}}, find.path, find.identity, {}, {}});
    });
    for (FoundTarget& target : targets) {
        target.origin.identity = end.start_identity;
    }
    return targets;
}

// Descriptors this process holds open.
inline int open_descriptor_count() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count;
}

} // namespace vazere::test
