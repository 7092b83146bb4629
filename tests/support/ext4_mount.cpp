#include "ext4_mount.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <linux/loop.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vazere::test {

namespace {

// Big enough for a journal and a few hundred entries, small enough to be one block group, where
// a freed inode number is the first one handed out again.
constexpr off_t IMAGE_BYTES = 32 << 20;

QByteArray system_reason(const char* what, int error) {
    return QByteArray(what) + " (" + std::strerror(error) + ")";
}

} // namespace

Ext4Mount::Ext4Mount(const std::vector<std::string>& mkfs_options) {
    make(mkfs_options);
}

void Ext4Mount::make(const std::vector<std::string>& mkfs_options) {
    const QString mkfs = QStandardPaths::findExecutable(
        QStringLiteral("mkfs.ext4"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    if (mkfs.isEmpty()) {
        skip_reason_ = "mkfs.ext4 is not installed (Debian package e2fsprogs)";
        return;
    }
    const std::string image = dir_ / "image";
    make_dirs(path());
    {
        const int fd = ::open(image.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        const bool sized = fd >= 0 && ::ftruncate(fd, IMAGE_BYTES) == 0;
        if (fd >= 0) {
            ::close(fd);
        }
        if (!sized) {
            skip_reason_ = system_reason("cannot make the image file", errno);
            return;
        }
    }
    QStringList arguments{QStringLiteral("-q"), QStringLiteral("-F"), QStringLiteral("-b"),
                          QStringLiteral("4096")};
    for (const std::string& option : mkfs_options) {
        arguments << QString::fromStdString(option);
    }
    arguments << QString::fromStdString(image);
    QProcess format;
    format.setProcessChannelMode(QProcess::MergedChannels);
    format.start(mkfs, arguments);
    if (!format.waitForFinished(60'000) || format.exitStatus() != QProcess::NormalExit ||
        format.exitCode() != 0) {
        skip_reason_ = "mkfs.ext4 failed: " + format.readAll().trimmed();
        return;
    }

    const int image_fd = ::open(image.c_str(), O_RDWR | O_CLOEXEC);
    if (image_fd < 0) {
        skip_reason_ = system_reason("cannot open the image file", errno);
        return;
    }
    std::string device;
    const int loop_fd = attach_loop_device(image_fd, device);
    ::close(image_fd);
    if (loop_fd < 0) {
        return;
    }
    // The loop device clears itself once the file system on it is unmounted.
    const int mount_error = ::mount(device.c_str(), path().c_str(), "ext4", 0, nullptr) == 0 ? 0 : errno;
    ::close(loop_fd);
    if (mount_error != 0) {
        skip_reason_ = system_reason("cannot mount an ext4 image here", mount_error) +
                       "; mounting needs root with CAP_SYS_ADMIN";
        return;
    }
    mounted_ = true;
    watch();
}

// A free loop device bound to `image_fd`, to clear itself on its last close; its descriptor, or -1
// with the skip reason set.
int Ext4Mount::attach_loop_device(int image_fd, std::string& device) {
    const int control = ::open("/dev/loop-control", O_RDWR | O_CLOEXEC);
    if (control < 0) {
        skip_reason_ = system_reason("no loop device: cannot open /dev/loop-control", errno);
        return -1;
    }
    // Another program may take the free device between the question and the binding.
    int error = 0;
    for (int attempt = 0; attempt < 20; ++attempt) {
        const int number = ::ioctl(control, LOOP_CTL_GET_FREE);
        if (number < 0) {
            error = errno;
            break;
        }
        device = "/dev/loop" + std::to_string(number);
        const int loop_fd = ::open(device.c_str(), O_RDWR | O_CLOEXEC);
        if (loop_fd < 0) {
            error = errno;
            break;
        }
        loop_config config{};
        config.fd = static_cast<unsigned>(image_fd);
        config.info.lo_flags = LO_FLAGS_AUTOCLEAR;
        if (::ioctl(loop_fd, LOOP_CONFIGURE, &config) == 0) {
            ::close(control);
            return loop_fd;
        }
        error = errno;
        ::close(loop_fd);
        if (error != EBUSY) {
            break;
        }
    }
    ::close(control);
    skip_reason_ = system_reason(("no loop device could be set up: " + device).c_str(), error);
    return -1;
}

// Forks the watcher: it waits for the write end of a pipe that only this process holds to close,
// which happens however this process ends, and unmounts then.
void Ext4Mount::watch() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        return;
    }
    const std::string target = path();
    const pid_t child = ::fork();
    if (child == 0) {
        // Only system calls here, in the child of a process with threads. It keeps no other
        // descriptor: a copy of another watcher's write end would keep that one waiting.
        ::dup2(ends[0], STDIN_FILENO);
        ::close_range(STDIN_FILENO + 1, ~0U, 0);
        char byte = 0;
        while (::read(STDIN_FILENO, &byte, 1) < 0 && errno == EINTR) {
        }
        ::umount2(target.c_str(), MNT_DETACH);
        ::_exit(0);
    }
    ::close(ends[0]);
    if (child < 0) {
        ::close(ends[1]);
        return;
    }
    watcher_ = child;
    watcher_pipe_ = ends[1];
}

Ext4Mount::~Ext4Mount() {
    if (mounted_ && ::umount2(path().c_str(), 0) != 0) {
        // Still in use by something the test left open: gone from the tree at once, freed after.
        ::umount2(path().c_str(), MNT_DETACH);
    }
    // Its work is done; a forked child of the test may still hold a copy of the pipe's end.
    if (watcher_ > 0) {
        ::kill(watcher_, SIGKILL);
        ::waitpid(watcher_, nullptr, 0);
    }
    if (watcher_pipe_ >= 0) {
        ::close(watcher_pipe_);
    }
}

} // namespace vazere::test
