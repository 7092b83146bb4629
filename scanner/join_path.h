#pragma once

#include <string>
#include <string_view>

namespace vazere {

// `parent` joined with `name` by "/", without doubling a trailing "/".
std::string join_path(std::string_view parent, std::string_view name);

} // namespace vazere
