/*
 * Joins a parent path and a name with a single slash: "a" or "a/" with "b" gives "a/b", and an
 * empty parent gives "/b".
 */
#include "join_path.h"

namespace vazere {

std::string join_path(std::string_view parent, std::string_view name) {
    std::string path;
    path.reserve(parent.size() + 1 + name.size());
    path.append(parent);
    if (path.empty() || path.back() != '/') {
        path.push_back('/');
    }
    path.append(name);
    return path;
}

} // namespace vazere
