#pragma once

#include <optional>
#include <string>

namespace vazere::cli {

// The current user's home directory: HOME when set and not empty, else the user database's entry,
// with trailing slashes removed ("/" stays). Nothing when neither gives one.
std::optional<std::string> home_directory();

} // namespace vazere::cli
