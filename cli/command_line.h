#pragma once

#include "catalogue.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vazere::cli {

enum class CommandKind { help, version, scan, remove };

struct CommandLine {
    CommandKind kind = CommandKind::help;
    // scan: the start path as given, or nothing for the home directory.
    std::optional<std::string> scan_path;
    ScanMode mode = ScanMode::all;
    // scan: walking and measuring threads; 0 means the scanner's default.
    unsigned threads = 0;
    // scan: one JSON object per line instead of tab-separated fields.
    bool json = false;
    // scan: largest first instead of by path.
    bool sort_by_size = false;
    // scan: print only the finds in which nothing changed for this many days (empty ones too).
    std::optional<std::uint64_t> older_than_days;
    // scan: print only the finds of at least this many bytes.
    std::optional<std::uint64_t> min_size;
    // remove: the entries to remove, in order.
    std::vector<std::string> remove_paths;
};

struct ParseResult {
    CommandLine command;
    // One line, without line feed, when the arguments are not usable; empty otherwise.
    std::string error;
};

// Reads the arguments after the program name. Arguments are bytes and are kept as they are.
ParseResult parse_command_line(const std::vector<std::string>& arguments);

// The text of --help.
std::string usage_text();

} // namespace vazere::cli
