#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vazere::cli {

enum class CommandKind { help, version, scan, remove };

struct CommandLine {
    CommandKind kind = CommandKind::help;
    // scan: the start path as given, or nothing for the home directory.
    std::optional<std::string> scan_path;
    // scan: "ai", "npm" or "all".
    std::string mode = "all";
    // scan: walking and measuring threads; 0 means the scanner's default.
    unsigned threads = 0;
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
