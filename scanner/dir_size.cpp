#include "path_resolver.h"
#include "tree_measurer.h"
#include "vazere_scanner.h"

namespace vazere {

std::uint64_t VazereScanner::get_dir_size(const std::string& path) {
    const ResolvedPath resolved = resolve_path(path);
    if (resolved.error != 0) {
        return 0;
    }
    // `path` itself may be a link to a directory; nothing below it is followed.
    UniqueFd root(::openat(resolved.dir_fd(), resolved.name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!root) {
        return 0;
    }
    TreeMeasurer measurer;
    return measurer.measure(std::move(root));
}

} // namespace vazere
