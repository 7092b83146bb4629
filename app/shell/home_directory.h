#pragma once

#include <string>

namespace vazere {

// The current user's home directory as bytes: HOME when it is set and not empty, else the user
// database's entry, else "/". Trailing separators are removed; the root stays "/".
std::string home_directory();

} // namespace vazere
