/*
 * Finds a work tree's Git directory and the byte size of its repository's object names.
 * open_git_directory follows ".git", which is a directory or a file whose path path_in_file reads.
 * It then takes the common directory named by "commondir", or else the Git directory itself, and
 * passes that directory's "config" text to object_name_size. There ConfigParser moves one cursor
 * over a string view and reports each variable to a callback. read_small_file is the size-bounded
 * reader behind every file read here. A returned GitDirectory can hold a valid fd with hash_size 0
 * when the format cannot be told.
 */
#include "git_directory.h"

#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vazere {

namespace {

// Bounds each file read here to 1 MiB: a ".git" file, "commondir" and "config".
constexpr std::size_t SMALL_FILE_LIMIT = 1 << 20;

// A file naming a path ("gitdir: PATH", or the bare PATH of "commondir"), without its line end.
std::optional<std::string> path_in_file(int dir_fd, const char* name, std::string_view prefix) {
    // Non-blocking, so that opening a FIFO put in its place does not wait for a writer;
    // read_small_file then refuses it as not a regular file.
    const UniqueFd file(::openat(dir_fd, name, O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    std::string text;
    if (!file || !read_small_file(file.get(), text, SMALL_FILE_LIMIT) || !text.starts_with(prefix)) {
        return std::nullopt;
    }
    text.erase(0, prefix.size());
    // Only line ends are stripped; other trailing whitespace stays part of the path.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    // An empty path would name nothing, and a NUL inside would cut the path short once it is
    // passed to openat as a C string.
    if (text.empty() || text.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    return text;
}

bool is_key_char(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-';
}

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

// Git's configuration syntax, as far as telling one variable's value needs: sections with and
// without a subsection, comments, quoting and escapes, continued lines.
class ConfigParser {
public:
    explicit ConfigParser(std::string_view text) : text_(text) {
        if (text_.starts_with("\xEF\xBB\xBF")) {
            text_.remove_prefix(3);
        }
    }

    // Calls `on_variable(section, key, value)` for each variable, names in lower case, `section`
    // empty under a subsection (none of which matters here), `value` nothing for a bare key.
    // False at a syntax error.
    template <typename OnVariable> bool parse(OnVariable&& on_variable) {
        std::string section;
        // Each branch leaves at_ on the first byte not yet consumed; a byte that can start nothing
        // here ends the parse as failed.
        while (at_ < text_.size()) {
            const char c = text_[at_];
            if (std::isspace(static_cast<unsigned char>(c)) != 0) {
                ++at_;
            } else if (c == '#' || c == ';') {
                skip_line();
            } else if (c == '[') {
                ++at_;
                if (!section_header(section)) {
                    return false;
                }
            } else if (std::isalpha(static_cast<unsigned char>(c)) != 0) {
                std::string key;
                std::optional<std::string> value;
                if (!variable(key, value)) {
                    return false;
                }
                on_variable(section, key, value);
            } else {
                return false;
            }
        }
        return true;
    }

private:
    void skip_line() {
        const auto end = text_.find('\n', at_);
        at_ = end == std::string_view::npos ? text_.size() : end + 1;
    }

    bool section_header(std::string& section) {
        const std::size_t begin = at_;
        while (at_ < text_.size() && (is_key_char(text_[at_]) || text_[at_] == '.')) {
            ++at_;
        }
        section = lower(text_.substr(begin, at_ - begin));
        if (at_ < text_.size() && text_[at_] == ']') {
            ++at_;
            return true;
        }
        // A subsection: `[name "sub"]`.
        section.clear();
        const std::size_t name_end = at_;
        while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_])) != 0) {
            ++at_;
        }
        // Whitespace must part the section name from the quoted subsection: `[name"sub"]` fails
        // here.
        if (at_ == name_end) {
            return false;
        }
        if (at_ >= text_.size() || text_[at_++] != '"') {
            return false;
        }
        while (at_ < text_.size() && text_[at_] != '"') {
            // A backslash takes the following byte as it stands, so an escaped quote does not end
            // the name; a newline, or the text ending right after a backslash, is a syntax error.
            if (text_[at_] == '\n' || (text_[at_] == '\\' && ++at_ >= text_.size())) {
                return false;
            }
            ++at_;
        }
        // Steps over the closing quote; when the loop ran off the end, at_ passes the size and the
        // check below fails.
        at_ += 1;
        return at_ < text_.size() && text_[at_++] == ']';
    }

    // The next character, a line ending "\r\n" read as "\n", and the end of the text as "\n".
    char next_char() {
        if (at_ >= text_.size()) {
            // Treating the end as a line end lets a last variable without a final newline finish
            // as on any other line.
            return '\n';
        }
        const char c = text_[at_++];
        if (c == '\r' && at_ < text_.size() && text_[at_] == '\n') {
            return text_[at_++];
        }
        return c;
    }

    bool variable(std::string& key, std::optional<std::string>& value) {
        const std::size_t begin = at_;
        while (at_ < text_.size() && is_key_char(text_[at_])) {
            ++at_;
        }
        key = lower(text_.substr(begin, at_ - begin));
        char c = next_char();
        while (c == ' ' || c == '\t') {
            c = next_char();
        }
        // A key with nothing after it is a bare key: `value` stays empty, which object_name_size
        // turns into no format.
        if (c == '\n') {
            return true;
        }
        if (c != '=') {
            return false;
        }
        value.emplace();
        bool quoted = false;
        std::string blank; // whitespace that stays only when something follows it
        for (;;) {
            c = next_char();
            // A line end inside quotes fails the parse, so an unclosed quote is an error.
            if (c == '\n') {
                return !quoted;
            }
            // Outside quotes, whitespace before the value is dropped and whitespace after it is
            // held back; for `objectformat =  sha256  ; note` the value is "sha256".
            if (!quoted && std::isspace(static_cast<unsigned char>(c)) != 0) {
                if (!value->empty()) {
                    blank.push_back(c);
                }
                continue;
            }
            if (!quoted && (c == '#' || c == ';')) {
                skip_line();
                return true;
            }
            value->append(blank);
            blank.clear();
            if (c == '"') {
                quoted = !quoted;
            } else if (c == '\\') {
                const char escaped = next_char();
                // A backslash before a line end continues the value on the next line.
                if (escaped == '\n') {
                    continue;
                }
                // Only five escapes are known: tab, backspace, newline, backslash and quote; any
                // other fails the whole parse.
                constexpr std::string_view FROM = "tbn\\\"";
                constexpr std::string_view TO = "\t\b\n\\\"";
                const auto found = FROM.find(escaped);
                if (found == std::string_view::npos) {
                    return false;
                }
                value->push_back(TO[found]);
            } else {
                value->push_back(c);
            }
        }
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

} // namespace

bool read_small_file(int fd, std::string& out, std::size_t limit) {
    struct stat status {};
    // A negative size or one above `limit` is refused before anything is allocated; only the size
    // fstat reported is read, so a file that grows meanwhile is cut at that size.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0 ||
        static_cast<std::uint64_t>(status.st_size) > limit) {
        return false;
    }
    out.resize(static_cast<std::size_t>(status.st_size));
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t got = ::read(fd, out.data() + done, out.size() - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false; // an error, or the file shrank meanwhile
        }
        done += static_cast<std::size_t>(got);
    }
    return true;
}

std::optional<std::size_t> object_name_size(std::string_view config) {
    // The last setting counts, as in Git.
    std::optional<std::string> format;
    const bool parsed = ConfigParser(config).parse(
        [&](const std::string& section, const std::string& key, const std::optional<std::string>& value) {
            if (section == "extensions" && key == "objectformat") {
                format = value.value_or("\n"); // a bare key names no format
            }
        });
    if (!parsed) {
        return std::nullopt;
    }
    // The value is compared exactly after unquoting, so "SHA256" or a quoted " sha256 " yields
    // nothing.
    if (!format || *format == "sha1") {
        return 20;
    }
    if (*format == "sha256") {
        return 32;
    }
    return std::nullopt;
}

GitDirectory open_git_directory(int work_tree_fd) {
    GitDirectory git;
    struct stat status {};
    // With no flags fstatat follows a symbolic link, so a link is judged by what it points to.
    if (::fstatat(work_tree_fd, ".git", &status, 0) != 0) {
        return git;
    }
    if (S_ISDIR(status.st_mode)) {
        git.fd.reset(::openat(work_tree_fd, ".git", O_PATH | O_DIRECTORY | O_CLOEXEC));
    } else if (S_ISREG(status.st_mode)) {
        if (const auto path = path_in_file(work_tree_fd, ".git", "gitdir: ")) {
            // The path is opened relative to the work tree; an absolute path is opened as it
            // stands.
            git.fd.reset(::openat(work_tree_fd, path->c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        }
    }
    if (!git.fd) {
        return git;
    }
    // The configuration lies in the common directory; a linked work tree's names it.
    UniqueFd common;
    struct stat commondir_status {};
    // A "commondir" that exists but cannot be read leaves hash_size 0 while the Git directory
    // stays open. Without one, the Git directory is its own common directory. Any other failure of
    // fstatat leaves `common` invalid.
    if (::fstatat(git.fd.get(), "commondir", &commondir_status, 0) == 0) {
        const std::optional<std::string> path = path_in_file(git.fd.get(), "commondir", "");
        if (!path) {
            return git;
        }
        // The named path is relative to the Git directory.
        common.reset(::openat(git.fd.get(), path->c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    } else if (errno == ENOENT) {
        common.reset(::openat(git.fd.get(), ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    }
    if (!common) {
        return git;
    }
    const UniqueFd config(::openat(common.get(), "config", O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!config) {
        // Without a configuration Git takes SHA-1, as for a repository made before formats existed.
        git.hash_size = errno == ENOENT ? 20 : 0;
        return git;
    }
    std::string text;
    if (read_small_file(config.get(), text, SMALL_FILE_LIMIT)) {
        // A parse failure or an unknown format gives 0, and a failed read leaves the 0 already
        // set.
        git.hash_size = object_name_size(text).value_or(0);
    }
    return git;
}

} // namespace vazere
