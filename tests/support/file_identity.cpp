#include "file_identity.h"

#include "read_identity.h"
#include "unique_fd.h"

#include <fcntl.h>

namespace vazere::test {

FileIdentity identity_of(const std::string& path, bool follow) {
    // Read by the scanner's own rule, so that a test compares like with like.
    const UniqueFd fd(::open(path.c_str(), O_PATH | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW)));
    if (!fd) {
        return {};
    }
    return read_identity(fd.get()).value_or(FileIdentity{});
}

} // namespace vazere::test
