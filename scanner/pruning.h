#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vazere {

// True when a walk from `start_path` leaves out the subdirectory `name` of the directory reached
// as `parent_path`. Only a walk from exactly "/" prunes anything.
bool is_pruned(std::string_view start_path, std::string_view parent_path, std::string_view name,
               const std::vector<std::string>& skip_dirs);

} // namespace vazere
