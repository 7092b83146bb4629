/*
 * Builds file trees on disk for tests: a temporary directory that removes itself, plus helpers
 * that create directories, files, symlinks and deep chains, set times and check existence. Every
 * builder reports failure by throwing std::runtime_error through fail(). DescriptorLimit lowers
 * the open-file limit for the object's lifetime and restores it afterwards.
 */
#include "fixture_tree.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace vazere::test {

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    // TMPDIR is used only when it is set and non-empty; otherwise the directory goes under /tmp.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/vazere-test-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    path_ = pattern;
    // Searchable by all, so that a test that drops privileges can still reach its tree.
    ::chmod(path_.c_str(), 0755);
}

TempDir::~TempDir() {
    // Give every directory back its permissions first, so that the clean-up can reach them.
    const std::string quoted = "'" + path_ + "'";
    std::string command = "chmod -R u+rwx " + quoted + " 2>/dev/null; rm -rf " + quoted;
    [[maybe_unused]] int status = std::system(command.c_str());
}

void fail(const std::string& what) {
    throw std::runtime_error(what);
}

// Each prefix of the path is created in turn, and an existing one is accepted; for example, "/a/b"
// makes "/a" and then "/a/b". The search starts at index 1 so that a leading "/" never yields an
// empty prefix.
void make_dirs(const std::string& path, mode_t mode) {
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        if (::mkdir(prefix.c_str(), mode) != 0 && errno != EEXIST) {
            fail("mkdir " + prefix);
        }
        if (slash == std::string::npos) {
            return;
        }
    }
}

void make_file(const std::string& path, std::uint64_t size) {
    const auto slash = path.rfind('/');
    // A parent directory is created only when the path has a slash beyond the first character, so
    // "/f" and "f" create no directories.
    if (slash != std::string::npos && slash > 0) {
        make_dirs(path.substr(0, slash));
    }
    make_file_at(AT_FDCWD, path, size);
}

// Each level is created and opened relative to the previous level's descriptor, so no call
// receives the full path, which may grow longer than PATH_MAX. at_level receives the new level's
// still-open descriptor and its number, counted from 1.
std::string make_deep_chain(const std::string& base, int depth, const std::string& name,
                            const std::function<void(int, int)>& at_level) {
    int fd = ::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        fail("open " + base);
    }
    std::string path = base;
    for (int level = 1; level <= depth; ++level) {
        if (::mkdirat(fd, name.c_str(), 0755) != 0 && errno != EEXIST) {
            fail("mkdirat at level " + std::to_string(level));
        }
        const int next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        if (next < 0) {
            fail("openat at level " + std::to_string(level));
        }
        fd = next;
        path += "/" + name;
        if (at_level) {
            at_level(fd, level);
        }
    }
    ::close(fd);
    return path;
}

void make_file_at(int dir_fd, const std::string& name, std::uint64_t size) {
    const int fd = ::openat(dir_fd, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        fail("create " + name);
    }
    const bool ok = ::ftruncate(fd, static_cast<off_t>(size)) == 0;
    ::close(fd);
    if (!ok) {
        fail("truncate " + name);
    }
}

// The root and every level except the deepest get an empty file f and an empty directory e. For
// depth 2: root holds f, e and d; root/d holds f, e and d; root/d/d is empty.
void make_chain(const std::string& root, int depth) {
    make_dirs(root);
    if (depth <= 0) {
        return;
    }
    const auto fill = [](int dir_fd) {
        make_file_at(dir_fd, "f", 0);
        if (::mkdirat(dir_fd, "e", 0755) != 0) {
            fail("mkdirat e");
        }
    };
    const int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        fail("open " + root);
    }
    fill(fd);
    ::close(fd);
    make_deep_chain(root, depth, "d", [&](int dir_fd, int level) {
        if (level < depth) {
            fill(dir_fd);
        }
    });
}

void make_symlink(const std::string& target, const std::string& link_path) {
    if (::symlink(target.c_str(), link_path.c_str()) != 0) {
        fail("symlink " + link_path);
    }
}

void set_mtime(const std::string& path, std::int64_t seconds) {
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    // AT_SYMLINK_NOFOLLOW sets a symlink's own times rather than its target's, and both the access
    // time and the modification time become the given second.
    if (::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) {
        fail("utimensat " + path);
    }
}

bool exists(const std::string& path) {
    struct stat status {};
    // Because this uses lstat, a dangling symlink still counts as existing.
    return ::lstat(path.c_str(), &status) == 0;
}

// Only the soft limit is lowered, and the saved limits are restored when the object is destroyed;
// failures of getrlimit and setrlimit are not checked.
DescriptorLimit::DescriptorLimit(rlim_t soft_limit) {
    ::getrlimit(RLIMIT_NOFILE, &saved_);
    rlimit lowered = saved_;
    lowered.rlim_cur = soft_limit;
    ::setrlimit(RLIMIT_NOFILE, &lowered);
}

DescriptorLimit::~DescriptorLimit() {
    ::setrlimit(RLIMIT_NOFILE, &saved_);
}

} // namespace vazere::test
