#pragma once

#include "unique_fd.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace vazere {

// The path of a depth-first walk as a stack of directories, each with the subdirectories still to
// go into, that keeps at most `max_open` descriptors open however deep the tree is. A directory
// whose descriptor was given up is opened again through ".." of its child and checked against
// the device and inode it had; if that fails, by its names from the root downwards, checked the
// same way. A directory that cannot be reached again is finished early. No recursion and, once
// warm, no allocation per directory.
class DirStack {
public:
    // What a child record stands for.
    enum class Kind : unsigned char {
        skip,  // tested and done with, or left out
        enter, // a directory to go into
        link,  // a symbolic link that may lead to a directory; never entered
    };

    // Where one child record sits; valid until the top directory changes.
    using ChildRef = std::size_t;

    explicit DirStack(std::size_t max_open = 16, bool track_paths = true);

    // Makes `root` (an open directory) the only directory, reached as `root_path`. The root's
    // descriptor stays open until the next reset() or clear().
    void reset(UniqueFd root, std::string_view root_path = {});
    // Forgets every directory and closes their descriptors.
    void clear();

    bool empty() const { return frames_.empty(); }
    // The top directory's descriptor; always open.
    int fd() const { return frames_.back().fd.get(); }
    // The path under which the top directory was reached (when paths are tracked).
    std::string_view path() const { return path_; }

    // Notes a child of the top directory, in listing order.
    void add_child(std::string_view name, Kind kind);
    // Drops every child of the top directory, so that the next advance() leaves it.
    void discard_children();

    // The top directory's children, in the order they were added.
    ChildRef first_child() const { return frames_.back().children_begin; }
    ChildRef children_end() const { return arena_.size(); }
    ChildRef next_child(ChildRef ref) const { return ref + HEADER_BYTES + name_length(ref) + 1; }
    std::string_view child_name(ChildRef ref) const {
        return std::string_view(arena_).substr(ref + HEADER_BYTES, name_length(ref));
    }
    Kind child_kind(ChildRef ref) const { return static_cast<Kind>(arena_[ref]); }
    void set_child_kind(ChildRef ref, Kind kind) { arena_[ref] = static_cast<char>(kind); }

    // Goes into the next child of kind `enter` of the top directory, opened without following a
    // link; children that cannot be opened are passed over. When the top directory has none
    // left it is left and its parent continues, and so on. Returns false when the walk is over,
    // or when the process ran out of descriptors or memory and no descriptor of this stack
    // could be given up to go on: error() then tells why and the walk is incomplete.
    bool advance();

    // The errno (EMFILE, ENFILE or ENOMEM) that ended the walk early; 0 otherwise.
    int error() const { return error_; }

    // openat() of `name` in the top directory that, when out of descriptors or memory, gives up
    // this stack's descriptors one at a time and tries again. When it still fails errno tells
    // why; error() is left as it was, for the caller to judge what the failure ends.
    UniqueFd open_in_top(const char* name, int flags) { return open_giving_up(fd(), name, flags); }

    // Removes the next child still to be entered of the shallowest directory that has one and an
    // open descriptor, and returns it opened, with its path in `path` when paths are tracked.
    // Hands a large subtree to another thread; call it only once the top directory's children
    // are final. Returns an invalid descriptor when there is none, or when no descriptor is
    // left to open it with (the child then stays for this walk). Directories found to have
    // nothing left are not looked at again, so a walk down a deep chain that asks at every
    // level stays linear in its depth.
    UniqueFd take_shallowest_child(std::string& path);

    // Children to go into that could not be opened (other than for having gone meanwhile), over
    // the stack's life: what they hold was not walked.
    std::size_t unopened_count() const { return unopened_count_; }

    // Descriptors given up and opened again so far; for tests and benchmarks.
    std::size_t reopen_count() const { return reopen_count_; }
    // Directories looked at by take_shallowest_child() so far; for tests and benchmarks.
    std::size_t share_look_count() const { return share_look_count_; }

private:
    // A child record: its kind, the name's length in two bytes, the name and a terminating NUL.
    static constexpr std::size_t HEADER_BYTES = 3;

    struct Frame {
        UniqueFd fd;
        dev_t dev = 0;
        ino_t ino = 0;
        std::size_t path_length = 0;
        std::size_t name_ref = 0; // this directory's record among its parent's children
        std::size_t children_begin = 0;
        std::size_t cursor = 0; // next child record to consider
    };

    std::size_t name_length(ChildRef ref) const {
        return static_cast<unsigned char>(arena_[ref + 1]) |
               static_cast<std::size_t>(static_cast<unsigned char>(arena_[ref + 2])) << 8;
    }
    // Moves `frame.cursor` to its next child of kind `enter`; false when there is none.
    bool seek_enterable(Frame& frame, std::size_t end) const;
    const char* c_name(ChildRef ref) const { return arena_.data() + ref + HEADER_BYTES; }
    void push(UniqueFd fd, std::size_t name_ref);
    void pop();
    void release_shallowest();
    bool reopen(std::size_t index, int child_fd);
    // Closes the descriptor of the shallowest open directory other than the root and the top,
    // to be opened again when the walk comes back to it. False when only those two are open.
    bool give_up_descriptor();
    // openat() that, when out of descriptors, gives up one of this stack's and tries again.
    UniqueFd open_giving_up(int dir_fd, const char* name, int flags);
    // The same, ending the walk (error()) when nothing is left to give up.
    UniqueFd open_at(int dir_fd, const char* name, int flags);

    std::vector<Frame> frames_;
    std::string arena_;
    std::string path_;
    std::size_t max_open_;
    std::size_t first_open_ = 1; // frames 1 .. first_open_-1 have given up their descriptors
    // Open frames from first_open_ up to here have no child left to hand out.
    std::size_t share_floor_ = 1;
    std::size_t reopen_count_ = 0;
    std::size_t unopened_count_ = 0;
    std::size_t share_look_count_ = 0;
    int error_ = 0;
    bool track_paths_;
};

} // namespace vazere
