/*
 * Finds the current user's home from HOME, or from the user database through getpwuid_r(), and
 * trims trailing slashes.
 */
#include "home_directory.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace vazere {

namespace {

std::string from_user_database() {
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf() gives -1 when it suggests no size, so 16384 bytes is used instead.
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // ERANGE means the buffer was too small, so it doubles and retries; any other error ends the
    // loop with found left null, which gives an empty string.
    while (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE) {
        buffer.resize(buffer.size() * 2);
    }
    return found != nullptr && found->pw_dir != nullptr ? std::string(found->pw_dir) : std::string();
}

} // namespace

std::optional<std::string> home_directory() {
    const char* from_environment = std::getenv("HOME");
    // An empty HOME would make an empty path that no scan can start from.
    std::string home = from_environment != nullptr && *from_environment != '\0'
                           ? std::string(from_environment)
                           : from_user_database();
    if (home.empty()) {
        return std::nullopt;
    }
    // "/home/u//" becomes "/home/u"; "/" stays, as a lone byte is never stripped.
    while (home.size() > 1 && home.back() == '/') {
        home.pop_back();
    }
    return home;
}

} // namespace vazere
