#pragma once

// A small ext4 file system made for a test: an image file formatted with mkfs.ext4 and mounted
// through a loop device. Needs root (CAP_SYS_ADMIN), a loop device and e2fsprogs.

#include "fixture_tree.h"

#include <QByteArray>
#include <string>
#include <sys/types.h>
#include <vector>

namespace vazere::test {

// Mounted for the life of the object, at a directory of its own. It is unmounted, and its loop
// device let go, when the object goes; also when the test program ends without that (a crash, a
// kill on time-out): a watcher process unmounts it then.
class Ext4Mount {
public:
    // `mkfs_options` go to mkfs.ext4 before the image, e.g. {"-I", "128"}.
    explicit Ext4Mount(const std::vector<std::string>& mkfs_options = {});
    Ext4Mount(const Ext4Mount&) = delete;
    Ext4Mount& operator=(const Ext4Mount&) = delete;
    ~Ext4Mount();

    bool mounted() const { return skip_reason_.isEmpty(); }
    // Why it could not be mounted, for QSKIP.
    const QByteArray& skip_reason() const { return skip_reason_; }
    // The mount point; its file system holds nothing but lost+found at first.
    std::string path() const { return dir_ / "mnt"; }

private:
    void make(const std::vector<std::string>& mkfs_options);
    int attach_loop_device(int image_fd, std::string& device);
    void watch();

    TempDir dir_;
    QByteArray skip_reason_;
    bool mounted_ = false;
    pid_t watcher_ = -1;
    int watcher_pipe_ = -1; // its write end: the watcher unmounts once it is closed
};

} // namespace vazere::test
