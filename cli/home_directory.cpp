/*
 * Finds the user's home directory from HOME, else the user database, trimming trailing slashes.
 */
#include "home_directory.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace vazere::cli {

std::optional<std::string> home_directory() {
    std::string home;
    if (const char* variable = std::getenv("HOME"); variable != nullptr && *variable != '\0') {
        home = variable;
    } else if (const passwd* entry = ::getpwuid(::getuid());
               entry != nullptr && entry->pw_dir != nullptr && *entry->pw_dir != '\0') {
        home = entry->pw_dir;
    } else {
        return std::nullopt;
    }
    // For example "/home/u//" becomes "/home/u", while "/" keeps its one character.
    while (home.size() > 1 && home.back() == '/') {
        home.pop_back();
    }
    return home;
}

} // namespace vazere::cli
