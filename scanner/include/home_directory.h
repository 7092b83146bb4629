#pragma once

#include <optional>
#include <string>

namespace vazere {

// The current user's home directory as bytes: HOME when it is set and not empty, else the user
// database's entry. Trailing separators are removed; the root stays "/". Nothing when neither
// gives one.
std::optional<std::string> home_directory();

} // namespace vazere
