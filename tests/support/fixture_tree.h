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
    TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir();

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& relative) const { return path_ + "/" + relative; }

private:
    std::string path_;
};

[[noreturn]] void fail(const std::string& what);

// mkdir -p for a path of raw bytes.
void make_dirs(const std::string& path, mode_t mode = 0755);

// A file of `size` bytes (sparse when large), parents made as needed.
void make_file(const std::string& path, std::uint64_t size = 0);

// Makes `depth` nested directories named `name` below `base` one level at a time, so that the
// path may grow beyond PATH_MAX. `at_level(dir_fd, level)` runs in each new directory (level 1
// is the first). Returns the full path of the deepest directory.
std::string make_deep_chain(const std::string& base, int depth, const std::string& name,
                            const std::function<void(int, int)>& at_level = {});

// A file of `size` bytes named `name` inside the open directory `dir_fd`.
void make_file_at(int dir_fd, const std::string& name, std::uint64_t size);

// A chain of `depth` directories "d" below `root`, with a file "f" and an empty directory "e"
// made before each "d" beside it; made level by level, so that no path grows too long.
void make_chain(const std::string& root, int depth);

void make_symlink(const std::string& target, const std::string& link_path);

// Sets the modification (and access) time of `path` itself, a link not followed.
void set_mtime(const std::string& path, std::int64_t seconds);

bool exists(const std::string& path);

// Lowers the soft limit of open descriptors for the life of the object.
class DescriptorLimit {
public:
    explicit DescriptorLimit(rlim_t soft_limit);
    DescriptorLimit(const DescriptorLimit&) = delete;
    DescriptorLimit& operator=(const DescriptorLimit&) = delete;
    ~DescriptorLimit();

private:
    rlimit saved_{};
};

} // namespace vazere::test
