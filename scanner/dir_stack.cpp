/*
 * frames_ is the walk's stack of directories. arena_ holds every frame's child records back to
 * back, so a frame's children run from its children_begin up to the next frame's. path_ holds the
 * top's path, and each frame remembers its length. advance() moves depth-first. push() and pop()
 * keep open descriptors within max_open_ by releasing the shallowest frame other than the root and
 * opening it again on the way back. take_shallowest_child() hands out children from the shallow
 * end for another walker.
 */
#include "dir_stack.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <sys/stat.h>

namespace vazere {

namespace {

// A subdirectory is never reached through a link, however it changed since it was listed.
constexpr int SUBDIR_FLAGS = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

bool is_same_directory(int fd, dev_t dev, ino_t ino) {
    struct stat status {};
    return ::fstat(fd, &status) == 0 && status.st_dev == dev && status.st_ino == ino;
}

} // namespace

DirStack::DirStack(std::size_t max_open, bool track_paths)
    : max_open_(std::max<std::size_t>(max_open, 2)), track_paths_(track_paths) {}

void DirStack::reset(UniqueFd root, std::string_view root_path) {
    clear();
    if (track_paths_) {
        path_.assign(root_path);
    }
    // The root frame's children_begin and cursor are 0, so its children start at the arena's
    // start.
    Frame& frame = frames_.emplace_back();
    frame.fd = std::move(root);
    frame.path_length = path_.size();
}

void DirStack::clear() {
    frames_.clear();
    arena_.clear();
    path_.clear();
    first_open_ = 1;
    share_floor_ = 1;
    error_ = 0;
}

void DirStack::add_child(std::string_view name, Kind kind) {
    // Record: kind, length low byte, length high byte, name, NUL. "src" takes 3 + 3 + 1 = 7 bytes.
    // The NUL lets c_name() hand the name straight to openat().
    assert(name.size() <= 0xffff);
    arena_.push_back(static_cast<char>(kind));
    arena_.push_back(static_cast<char>(name.size() & 0xff));
    arena_.push_back(static_cast<char>(name.size() >> 8));
    arena_.append(name);
    arena_.push_back('\0');
}

void DirStack::discard_children() {
    Frame& top = frames_.back();
    // Only the top's children lie at the arena's end, so truncating there removes them alone.
    arena_.resize(top.children_begin);
    top.cursor = top.children_begin;
}

bool DirStack::seek_enterable(Frame& frame, std::size_t end) const {
    while (frame.cursor < end) {
        if (child_kind(frame.cursor) == Kind::enter) {
            return true;
        }
        frame.cursor = next_child(frame.cursor);
    }
    return false;
}

bool DirStack::advance() {
    while (!frames_.empty() && error_ == 0) {
        Frame& top = frames_.back();
        // A frame left without a descriptor, after a failed reopen, opens nothing and is popped.
        while (top.fd && seek_enterable(top, arena_.size())) {
            const ChildRef ref = top.cursor;
            top.cursor = next_child(ref);
            UniqueFd child = open_at(top.fd.get(), c_name(ref), SUBDIR_FLAGS);
            if (child) {
                push(std::move(child), ref);
                return true;
            }
            if (error_ != 0) {
                return false;
            }
            // A child that vanished since it was listed is not counted as unopened.
            if (errno != ENOENT) {
                ++unopened_count_;
            }
        }
        pop();
    }
    return false;
}

UniqueFd DirStack::open_giving_up(int dir_fd, const char* name, int flags) {
    for (;;) {
        UniqueFd fd(::openat(dir_fd, name, flags));
        // Retries only when out of resources; each round closes one more frame's descriptor, until
        // none is left to give up.
        if (fd || !is_out_of_resources(errno)) {
            return fd;
        }
        // Saved because give_up_descriptor() makes its own calls, which can change errno.
        const int cause = errno;
        // `dir_fd` is the top's or one outside the frames: never the one given up.
        if (!give_up_descriptor()) {
            errno = cause;
            return fd;
        }
    }
}

UniqueFd DirStack::open_at(int dir_fd, const char* name, int flags) {
    UniqueFd fd = open_giving_up(dir_fd, name, flags);
    if (!fd && is_out_of_resources(errno)) {
        error_ = errno;
    }
    return fd;
}

bool DirStack::give_up_descriptor() {
    // Needs an open frame strictly between the root and the top. With frames 0..3 and first_open_
    // 3, 3 + 1 >= 4, so nothing is given up.
    if (first_open_ + 1 >= frames_.size()) {
        return false;
    }
    release_shallowest();
    return true;
}

void DirStack::push(UniqueFd fd, std::size_t name_ref) {
    if (track_paths_) {
        path_.resize(frames_.back().path_length);
        if (path_.empty() || path_.back() != '/') {
            path_.push_back('/');
        }
        path_.append(child_name(name_ref));
    }
    Frame& frame = frames_.emplace_back();
    frame.fd = std::move(fd);
    frame.path_length = path_.size();
    frame.name_ref = name_ref;
    frame.children_begin = arena_.size();
    frame.cursor = arena_.size();
    // Open: the root, and every frame from first_open_ up.
    if (1 + frames_.size() - first_open_ > max_open_) {
        release_shallowest();
    }
}

void DirStack::release_shallowest() {
    Frame& frame = frames_[first_open_];
    struct stat status {};
    // dev and ino identify the directory when it is opened again. If fstat fails, the older values
    // stay, and a later reopen may not match, which finishes it early.
    if (::fstat(frame.fd.get(), &status) == 0) {
        frame.dev = status.st_dev;
        frame.ino = status.st_ino;
    }
    frame.fd.reset();
    ++first_open_;
}

void DirStack::pop() {
    // Kept open until pop() returns, so that reopen() can climb through its "..".
    UniqueFd child = std::move(frames_.back().fd);
    arena_.resize(frames_.back().children_begin);
    frames_.pop_back();
    // Keeps first_open_ between 1 and the frame count. Once frames past the given-up ones are
    // popped, the new top counts as given up until it is reopened.
    first_open_ = std::min(first_open_, std::max<std::size_t>(frames_.size(), 1));
    if (frames_.empty()) {
        path_.clear();
        return;
    }
    const std::size_t index = frames_.size() - 1;
    // Clamped to the new top: frames pushed later take the indexes above it and must not be
    // skipped as already empty.
    share_floor_ = std::min(share_floor_, std::max<std::size_t>(index, 1));
    Frame& top = frames_[index];
    if (index != 0 && index < first_open_) {
        if (reopen(index, child.get())) {
            first_open_ = index;
        } else if (error_ == 0) {
            // Moved or gone since: what is left of it cannot be reached safely.
            arena_.resize(top.children_begin);
            top.cursor = top.children_begin;
        }
    }
    if (track_paths_) {
        path_.resize(top.path_length);
    }
}

bool DirStack::reopen(std::size_t index, int child_fd) {
    Frame& frame = frames_[index];
    if (child_fd >= 0) {
        // The cheapest way back is one open of the child's "..". The dev/ino check keeps a
        // directory that was moved away from being taken for this one.
        UniqueFd up = open_at(child_fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (up && is_same_directory(up.get(), frame.dev, frame.ino)) {
            frame.fd = std::move(up);
            ++reopen_count_;
            return true;
        }
        if (error_ != 0) {
            return false;
        }
    }
    // Frames 1 .. index have all given up their descriptors: come down again from the root.
    UniqueFd current;
    int base = frames_[0].fd.get();
    // Every frame 1..index has given up its descriptor, so each level is opened from the one above
    // and checked. For index 3 this opens frames 1, 2 and 3 in turn, and each earlier descriptor
    // closes as `current` moves on.
    for (std::size_t i = 1; i <= index; ++i) {
        // open_at() may set error_ when out of resources; the caller checks it.
        UniqueFd next = open_at(base, c_name(frames_[i].name_ref), SUBDIR_FLAGS);
        if (!next || !is_same_directory(next.get(), frames_[i].dev, frames_[i].ino)) {
            return false;
        }
        current = std::move(next);
        base = current.get();
    }
    frame.fd = std::move(current);
    ++reopen_count_;
    return true;
}

UniqueFd DirStack::take_shallowest_child(std::string& path) {
    // The root, then the open frames from the first that may still have a child to give. Frames
    // given up in between are passed over: their children wait until this walk is back there.
    const std::size_t top = frames_.size() - 1;
    // Frames below first_open_ hold no descriptor, so the search starts no lower than first_open_.
    share_floor_ = std::max(share_floor_, first_open_);
    // Visits 0, then share_floor_ up to the top. With share_floor_ 4 and top 6 it visits 0, 4, 5
    // and 6.
    for (std::size_t i = 0; i <= top; i = i == 0 ? share_floor_ : i + 1) {
        Frame& frame = frames_[i];
        ++share_look_count_;
        // A frame's own children end where the next frame's begin; only the top's run to the
        // arena's end.
        const std::size_t end = i < top ? frames_[i + 1].children_begin : arena_.size();
        while (seek_enterable(frame, end)) {
            const ChildRef ref = frame.cursor;
            frame.cursor = next_child(ref);
            // Plain openat: a hand-out never closes this walk's descriptors and never ends it with
            // error_.
            UniqueFd child(::openat(frame.fd.get(), c_name(ref), SUBDIR_FLAGS));
            if (!child) {
                if (is_out_of_resources(errno)) {
                    // Left for this walk, which opens it when it gets there.
                    frame.cursor = ref;
                    return {};
                }
                if (errno != ENOENT) {
                    ++unopened_count_;
                }
                continue;
            }
            if (track_paths_) {
                path.assign(path_, 0, frame.path_length);
                if (path.empty() || path.back() != '/') {
                    path.push_back('/');
                }
                path.append(child_name(ref));
            }
            return child;
        }
        // Below the top no child is added any more.
        if (i != 0 && i != top && i == share_floor_) {
            ++share_floor_;
        }
    }
    return {};
}

} // namespace vazere
