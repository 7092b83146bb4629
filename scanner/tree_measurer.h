#pragma once

#include "dir_reader.h"
#include "dir_stack.h"
#include "residue_types.h"
#include "unique_fd.h"

#include <cstdint>

namespace vazere {

// Adds up the apparent sizes of the files below a directory. Keeps its buffers between calls, so a
// walk measures hit after hit without allocating again.
class TreeMeasurer {
public:
    explicit TreeMeasurer(std::size_t max_open = 16);

    // Total below `root` (an open directory, whatever it was reached through; 0 when invalid). Symbolic links
    // are neither counted nor followed, entries whose status cannot be read are left out, and a directory
    // that cannot be listed to its end counts nothing and is not gone into. Throws std::system_error when
    // the process runs out of descriptors or memory, rather than count what it could not open as empty.
    std::uint64_t measure(UniqueFd root);

    // Step by step, for a walk that shares its work or may give up: begin(), then step() until it
    // returns false (it throws as measure() does). The stack may be asked for subtrees to hand to
    // others between steps; abandon() drops what is left.
    void begin(UniqueFd root);
    bool step();
    void abandon() { stack_.clear(); }
    std::uint64_t total() const { return total_; }
    DirStack& stack() { return stack_; }

    // Its listing buffer, free for another listing between measurements.
    DirReader& reader() { return reader_; }

    // Entries listed since this measurer was made, over every measurement.
    std::uint64_t entries_listed() const { return entries_listed_; }

private:
    // Counts the files of the top directory and notes its subdirectories.
    void list_top();

    DirReader reader_;
    DirStack stack_;
    std::uint64_t total_ = 0;
    std::uint64_t entries_listed_ = 0;
};

} // namespace vazere
