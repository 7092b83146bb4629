#pragma once

// Builds small file trees for tests, with names given as raw bytes.

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace vazere::test {

// A fresh directory below the system's temporary directory, removed with everything in it
// when the object goes. `path()` never ends with "/".
class TempDir {
public:
    TempDir() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/vazere-test-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        path_ = pattern;
        // Searchable by all, so that a test that drops privileges can still reach its tree.
        ::chmod(path_.c_str(), 0755);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir() {
        // Give every directory back its permissions first, so that the clean-up can reach them.
        const std::string quoted = "'" + path_ + "'";
        std::string command = "chmod -R u+rwx " + quoted + " 2>/dev/null; rm -rf " + quoted;
        [[maybe_unused]] int status = std::system(command.c_str());
    }

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& relative) const { return path_ + "/" + relative; }

private:
    std::string path_;
};

inline void fail(const std::string& what) {
    throw std::runtime_error(what);
}

// mkdir -p for a path of raw bytes.
inline void make_dirs(const std::string& path, mode_t mode = 0755) {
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

// A file of `size` bytes (sparse when large), parents made as needed.
inline void make_file(const std::string& path, std::uint64_t size = 0) {
    const auto slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0) {
        make_dirs(path.substr(0, slash));
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        fail("create " + path);
    }
    const bool ok = ::ftruncate(fd, static_cast<off_t>(size)) == 0;
    ::close(fd);
    if (!ok) {
        fail("truncate " + path);
    }
}

// Makes `depth` nested directories named `name` below `base` one level at a time, so that the
// path may grow beyond PATH_MAX. `at_level(dir_fd, level)` runs in each new directory (level 1
// is the first). Returns the full path of the deepest directory.
inline std::string make_deep_chain(const std::string& base, int depth, const std::string& name,
                                   const std::function<void(int, int)>& at_level = {}) {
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

// A file of `size` bytes named `name` inside the open directory `dir_fd`.
inline void make_file_at(int dir_fd, const std::string& name, std::uint64_t size) {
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

// A chain of `depth` directories "d" below `root`, with a file "f" and an empty directory "e"
// made before each "d" beside it; made level by level, so that no path grows too long.
inline void make_chain(const std::string& root, int depth) {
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

inline void make_symlink(const std::string& target, const std::string& link_path) {
    if (::symlink(target.c_str(), link_path.c_str()) != 0) {
        fail("symlink " + link_path);
    }
}

// Sets the modification (and access) time of `path` itself, a link not followed.
inline void set_mtime(const std::string& path, std::int64_t seconds) {
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    if (::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) {
        fail("utimensat " + path);
    }
}

inline bool exists(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

// Lowers the soft limit of open descriptors for the life of the object.
class DescriptorLimit {
public:
    explicit DescriptorLimit(rlim_t soft_limit) {
        ::getrlimit(RLIMIT_NOFILE, &saved_);
        rlimit lowered = saved_;
        lowered.rlim_cur = soft_limit;
        ::setrlimit(RLIMIT_NOFILE, &lowered);
    }
    DescriptorLimit(const DescriptorLimit&) = delete;
    DescriptorLimit& operator=(const DescriptorLimit&) = delete;
    ~DescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &saved_); }

private:
    rlimit saved_{};
};

} // namespace vazere::test
