#include "path_resolver.h"
#include "tree_measurer.h"
#include "vazere_scanner.h"

#include <system_error>

namespace vazere {

std::uint64_t VazereScanner::dir_size(const std::string& path) {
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
    try {
        return measurer.measure(std::move(root));
    } catch (const std::system_error&) {
        // Out of descriptors or memory: nothing is counted rather than a part.
        return 0;
    }
}

} // namespace vazere
