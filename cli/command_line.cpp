/*
 * Turns the argument vector into a CommandLine or a one-line usage error, and builds the --help
 * text. parse_command_line looks at the first argument and hands scan and remove to parse_scan and
 * parse_remove, which walk the remaining arguments in order. Every failure goes through
 * usage_error, which returns a default CommandLine whose error begins "vazere: " and ends with a
 * pointer to --help. Arguments echoed in messages pass through quoted, which wraps their path_text
 * form in single quotes. The help text takes its per-mode category lines from the catalogue
 * through mode_lines, so it follows the catalogue.
 */
#include "command_line.h"

#include "catalogue.h"
#include "path_text.h"

#include <charconv>
#include <string_view>

namespace vazere::cli {

namespace {

// Upper bound for --threads; parse_threads rejects anything above it as well as 0.
constexpr unsigned MAX_THREADS = 1024;

// For example, the argument --foo comes back as '--foo', with unprintable bytes escaped by
// path_text so the message stays on one line.
std::string quoted(std::string_view argument) {
    // Built by appending: g++ 12 warns falsely (-Wrestrict) about "'" + std::string&&.
    std::string text(1, '\'');
    text += path_text(argument);
    text += '\'';
    return text;
}

// The returned command is default-built (kind help); callers tell failure by the non-empty error.
ParseResult usage_error(const std::string& what) {
    return {CommandLine{}, "vazere: " + what + " (see vazere --help)"};
}

// For help and version, which need no other field.
ParseResult only(CommandKind kind) {
    ParseResult result;
    result.command.kind = kind;
    return result;
}

bool is_help(std::string_view argument) {
    return argument == "--help" || argument == "-h";
}

bool is_option(std::string_view argument) {
    // A lone "-" is not an option and is taken as a path; "-x" is.
    return argument.size() > 1 && argument[0] == '-';
}

// Splits "--name=value" into name and value; other arguments come back whole, without a value.
std::pair<std::string_view, std::optional<std::string_view>> split_option(std::string_view argument) {
    const auto equals = argument.find('=');
    // Only long options with '=' are split: "--mode=ai" gives "--mode" and "ai", "--mode=" gives
    // an empty value that is present, and "-m=ai" stays whole and is later rejected as unknown.
    if (!argument.starts_with("--") || equals == std::string_view::npos) {
        return {argument, std::nullopt};
    }
    return {argument.substr(0, equals), argument.substr(equals + 1)};
}

std::optional<unsigned> parse_threads(std::string_view text) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars takes no sign or leading space, the end check rejects trailing text such as "8x",
    // empty text fails as invalid_argument, and too-large numbers fail as out of range; the range
    // left is 1 to MAX_THREADS.
    if (error != std::errc{} || end != text.data() + text.size() || value == 0 || value > MAX_THREADS) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::uint64_t> parse_count(std::string_view text) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Unlike the thread count, 0 is accepted, so "--min-size 0" passes every find.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

ParseResult parse_scan(const std::vector<std::string>& arguments) {
    ParseResult result;
    result.command.kind = CommandKind::scan;
    bool options_ended = false;
    // Starts at 1 to skip the "scan" word itself.
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // After "--" every argument is a path, even "-x" or "--help".
        if (!options_ended && argument == "--") {
            options_ended = true;
            continue;
        }
        // Help ends parsing at once and ignores what follows it; an error met earlier has already
        // returned.
        if (!options_ended && is_help(argument)) {
            return only(CommandKind::help);
        }
        if (options_ended || !is_option(argument)) {
            // At most one path; a second one is an error rather than replacing the first.
            if (result.command.scan_path) {
                return usage_error("unexpected argument " + quoted(argument));
            }
            result.command.scan_path = argument;
            continue;
        }
        auto [name, value] = split_option(argument);
        // "--json=x" carries a value, so it misses this branch and is reported as an unknown
        // option.
        if (name == "--json" && !value) {
            result.command.json = true;
            continue;
        }
        if (name != "--mode" && name != "--threads" && name != "--sort" && name != "--older-than" &&
            name != "--min-size") {
            return usage_error("unknown option " + quoted(argument));
        }
        // A missing inline value takes the next argument whatever it looks like, so "--mode
        // --json" fails as a bad mode.
        if (!value) {
            if (i + 1 == arguments.size()) {
                return usage_error(std::string(name) + " needs a value");
            }
            // Advances i so the consumed value is not parsed again as an argument.
            value = arguments[++i];
        }
        if (name == "--mode") {
            const std::optional<ScanMode> mode = parse_scan_mode(*value);
            if (!mode) {
                return usage_error("--mode must be ai, npm or all, not " + quoted(*value));
            }
            // A repeated option overwrites the earlier value: the last one wins.
            result.command.mode = *mode;
        } else if (name == "--sort") {
            if (*value != "size") {
                return usage_error("--sort must be size, not " + quoted(*value));
            }
            result.command.sort_by_size = true;
        } else if (name == "--older-than" || name == "--min-size") {
            const auto count = parse_count(*value);
            if (!count) {
                return usage_error(std::string(name) + " must be a whole number, not " + quoted(*value));
            }
            (name == "--min-size" ? result.command.min_size : result.command.older_than_days) = count;
        } else {
            // Only --threads reaches this branch, given the name check above.
            const auto threads = parse_threads(*value);
            if (!threads) {
                return usage_error("--threads must be a whole number from 1 to " +
                                   std::to_string(MAX_THREADS) + ", not " + quoted(*value));
            }
            result.command.threads = *threads;
        }
    }
    return result;
}

ParseResult parse_remove(const std::vector<std::string>& arguments) {
    ParseResult result;
    result.command.kind = CommandKind::remove;
    bool options_ended = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (!options_ended && argument == "--") {
            // Unlike scan, remove lets "--" be followed by names such as "-rf" as plain paths.
            options_ended = true;
        } else if (!options_ended && is_help(argument)) {
            return only(CommandKind::help);
        } else if (!options_ended && is_option(argument)) {
            // Also keeps a habit such as `-rf` from being taken for a path.
            return usage_error("unknown option " + quoted(argument));
        } else {
            // Order and duplicates are kept; each path is removed in turn.
            result.command.remove_paths.push_back(argument);
        }
    }
    // Also an error for "remove --" with nothing after it.
    if (result.command.remove_paths.empty()) {
        return usage_error("remove needs at least one PATH");
    }
    return result;
}

// The --mode lines that name each mode's categories, from the catalogue.
std::string mode_lines() {
    const auto names = [](ScanMode mode) {
        std::string joined;
        for (const std::string& name : mode_categories(mode)) {
            // Joined with ", " between names, in the catalogue's order for that mode.
            joined += (joined.empty() ? "" : ", ") + name;
        }
        return joined;
    };
    // Only ai and npm are listed here; the line for all is fixed in the usage text.
    return "          --mode ai    " + names(ScanMode::ai) + ", in this order\n" + "          --mode npm   " +
           names(ScanMode::npm) + "\n";
}

} // namespace

ParseResult parse_command_line(const std::vector<std::string>& arguments) {
    if (arguments.empty()) {
        return usage_error("missing command");
    }
    const std::string& first = arguments[0];
    if (is_help(first)) {
        return only(CommandKind::help);
    }
    // --version is recognised only as the first argument; "scan --version" is an unknown option.
    if (first == "--version") {
        return only(CommandKind::version);
    }
    if (first == "scan") {
        return parse_scan(arguments);
    }
    if (first == "remove") {
        return parse_remove(arguments);
    }
    // "-x" is reported as an option, while "-" falls through as an unknown command.
    if (is_option(first)) {
        return usage_error("unknown option " + quoted(first));
    }
    return usage_error("unknown command " + quoted(first));
}

std::string usage_text() {
    return R"(Usage: vazere scan [PATH] [--mode ai|npm|all] [--threads N]
                   [--json] [--sort size] [--older-than DAYS] [--min-size BYTES]
       vazere remove PATH...
       vazere --help | --version

Finds the directories that AI coding assistants and package installs leave
behind, measures them, and removes the ones you name.

scan    Lists every match below PATH (default: the home directory), one per line:
          category<TAB>size in bytes<TAB>size text<TAB>path
        sorted by path within the shown categories. Backslash, tab, line feed,
        carriage return and bytes that are not printable UTF-8 are written as
        \\, \t, \n, \r and \xNN. The total goes to standard error.
          --mode all   every category, sorted by path (default)
)" + mode_lines() +
           R"(          --threads N  threads that walk and measure (default: 16 per processor, to
                       keep the disk busy on a first scan); more than 64 are never used
          --json       one JSON object per line instead, with the keys category,
                       size_bytes, size_text, freed_bytes (what removing it frees
                       on disk), files, dirs, newest_mtime (ISO 8601 UTC, null
                       when empty), in_git_work_tree (path or null),
                       git_tracked_files (files inside that its index
                       tracks, null when unknown), in_home,
                       installed_software, mounts_inside
                       (other file systems mounted inside, whose files
                       removing it does not free),
                       complete (false when something inside could not be
                       read), path (escaped) and path_b64 (the path's bytes in
                       base64)
          --sort size  largest first
          --older-than DAYS  only finds in which nothing changed for DAYS days;
                       never a find that could not be read through
          --min-size BYTES   only finds of at least BYTES bytes
        The filters and the order apply to what is printed and to the total.
        Ctrl-C stops the walk; the matches found so far are printed and the exit
        status is 130. A second Ctrl-C ends the program at once. A PATH that is
        missing, not a directory or cannot be read is an error, not an empty
        result: "vazere: cannot scan PATH: reason" on standard error, exit 1.

remove  Removes each PATH, a directory tree or a single entry, never following a
        symbolic link inside it. Prints one line per PATH, escaped like scan's
        paths: on standard output when removed, on standard error when not.
        A PATH whose last part is . or .., and the root directory, are refused.

Exit status: 0 done, 1 a removal, the scan or the output failed, 2 bad usage,
130 scan stopped by Ctrl-C.
)";
}

} // namespace vazere::cli
