#pragma once

#include "dir_reader.h"
#include "dir_stack.h"
#include "hard_link_tally.h"
#include "residue_types.h"
#include "unique_fd.h"

#include <cstdint>
#include <sys/types.h>

namespace vazere {

// Adds up the apparent sizes of the files below a directory, and in the same pass what removing it
// would free, how many entries it holds and when one last changed (the measured fields of
// FindFacts). Keeps its buffers between calls, so a walk measures find after find without
// allocating again.
class TreeMeasurer {
public:
    explicit TreeMeasurer(std::size_t max_open = 16);

    // Total below `root` (an open directory, whatever it was reached through; 0 when invalid). Symbolic links
    // are neither counted nor followed, entries whose status cannot be read are left out, and a directory
    // that cannot be listed to its end counts nothing and is not gone into. Throws std::system_error when
    // the process runs out of descriptors or memory, rather than count what it could not open as empty.
    // Afterwards facts() holds the rest, files with several links settled.
    std::uint64_t measure(UniqueFd root);

    // Step by step, for a walk that shares its work or may give up: begin(), then step() until it
    // returns false (it throws as measure() does). The stack may be asked for subtrees to hand to
    // others between steps; abandon() drops what is left. `find_root` is false for a part of a find
    // handed over by another thread: its root then counts as an entry inside the find, and
    // `find_dev` is the device of the find's own file system (find_dev() of the measurer that began
    // at the find). The files with several links are left in links() for the caller to settle. An
    // invalid `root` is a find that could not be read at all: it counts nothing and is incomplete.
    void begin(UniqueFd root, bool find_root = true, dev_t find_dev = 0);
    bool step();
    // After the last step of a whole find: counts its files with several links into facts().
    void settle_links();
    void abandon() { stack_.clear(); }
    std::uint64_t total() const { return total_; }
    const FindFacts& facts() const { return facts_; }
    HardLinkTally& links() { return links_; }
    // The device of the find's own file system, once its root has been listed.
    dev_t find_dev() const { return find_dev_; }
    DirStack& stack() { return stack_; }

    // Its listing buffer, free for another listing between measurements.
    DirReader& reader() { return reader_; }

    // Entries listed since this measurer was made, over every measurement.
    std::uint64_t entries_listed() const { return entries_listed_; }

private:
    // Counts the files of the top directory and notes its subdirectories.
    void list_top();

    void note_mtime(std::int64_t mtime);
    // A directory of another file system than the find's: counted once, at its mount point.
    void note_other_file_system(int fd, bool mount_root);

    DirReader reader_;
    DirStack stack_;
    std::uint64_t total_ = 0;
    std::uint64_t entries_listed_ = 0;
    FindFacts facts_;
    HardLinkTally links_;
    bool at_find_root_ = false;
    dev_t find_dev_ = 0;
    std::size_t unopened_seen_ = 0;
};

// Adds the measured fields of `part` to `whole`.
void add_measured(FindFacts& whole, const FindFacts& part);

} // namespace vazere
