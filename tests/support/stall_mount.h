#pragma once

// A FUSE mount of stall_fs.py for tests: a directory whose requests on chosen paths can be held in
// the kernel until the test lets them go, as on a network or FUSE file system that stopped
// answering. Needs STALL_FS_SCRIPT, the script's path, defined by the build.

#include "fixture_tree.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <optional>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace vazere::test {

namespace stall_detail {

// The system's interpreter: the one the Debian package of fusepy is installed for.
inline std::string python() {
    return ::access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
}

inline pid_t spawn(const std::vector<std::string>& command, const std::string& output_path = "/dev/null") {
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output_path.c_str(),
                                       O_WRONLY | O_CREAT | O_APPEND, 0644);
    ::posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    std::vector<char*> argv;
    for (const std::string& part : command) {
        argv.push_back(const_cast<char*>(part.c_str()));
    }
    argv.push_back(nullptr);
    pid_t child = -1;
    const int error = ::posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? child : -1;
}

// The exit status of `command`, or -1 when it could not run or did not exit.
inline int run_quietly(const std::vector<std::string>& command) {
    const pid_t child = spawn(command);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

// Waits up to `timeout` for `child` to end; true when it has ended and been reaped.
inline bool reap_within(pid_t child, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child || (done < 0 && errno == ECHILD)) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

inline std::string read_text(const std::string& path) {
    std::ifstream stream(path);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

} // namespace stall_detail

class StallMount {
public:
    // Mounts an empty backing directory; throws std::runtime_error, with the file system's own
    // words, when it cannot.
    StallMount() : backing_(dir_ / "backing"), mount_point_(dir_ / "mount"), control_(dir_ / "control") {
        make_dirs(backing_);
        make_dirs(mount_point_);
        const std::string log = dir_ / "log";
        child_ = stall_detail::spawn(
            {stall_detail::python(), STALL_FS_SCRIPT, backing_, mount_point_, control_}, log);
        if (child_ < 0) {
            throw std::runtime_error("cannot start stall_fs.py");
        }
        // The control socket appears once the kernel has initialised the mount.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!connect_control()) {
            int status = 0;
            if (::waitpid(child_, &status, WNOHANG) == child_) {
                child_ = -1;
                throw std::runtime_error("stall_fs.py ended: " + stall_detail::read_text(log));
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                unmount();
                throw std::runtime_error("stall_fs.py did not mount in time: " +
                                         stall_detail::read_text(log));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    StallMount(const StallMount&) = delete;
    StallMount& operator=(const StallMount&) = delete;
    ~StallMount() { unmount(); }

    // What the mount shows: files made here appear below mount_point().
    const std::string& backing() const { return backing_; }
    const std::string& mount_point() const { return mount_point_; }

    // Holds every later `operation` (a FUSE operation such as "readdir", "getattr", "unlink" or
    // "rmdir") on `path`, relative to the mount ("" for its root), until release().
    void block(std::string_view operation, std::string_view path) {
        expect_ok(ask("block " + std::string(operation) + " " + std::string(path)));
    }

    // Answers every later `operation` on `path` with EIO, as a file system that gave up does.
    void fail(std::string_view operation, std::string_view path) {
        expect_ok(ask("fail " + std::string(operation) + " " + std::string(path)));
    }

    // Lets every held request go; nothing is held or failed any more.
    void release() { expect_ok(ask("release")); }

    // How many requests are being held now.
    int blocked() { return std::stoi(ask("blocked")); }

    // How many `operation` requests on `path` the file system has answered.
    int served(std::string_view operation, std::string_view path) {
        return std::stoi(ask("served " + std::string(operation) + " " + std::string(path)));
    }

    // Waits until at least `count` requests are held; false when `timeout` passes first.
    bool wait_blocked(int count, std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (blocked() < count) {
            if (std::chrono::steady_clock::now() >= deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    // Lets everything go and unmounts; lazily when the mount is still in use, so that this never
    // waits for a program that keeps a held directory open. Ends the file system's process in
    // the end, which fails whatever request the kernel still has for it.
    void unmount() {
        if (control_fd_ >= 0) {
            try {
                release();
            } catch (const std::exception&) {
                // Gone already: nothing is held.
            }
            ::close(control_fd_);
            control_fd_ = -1;
        }
        if (child_ < 0) {
            return;
        }
        // Detached lazily, the file system would serve until the last program using it lets go.
        const bool lazy = stall_detail::run_quietly({"fusermount3", "-u", "-q", mount_point_}) != 0;
        if (lazy) {
            stall_detail::run_quietly({"fusermount3", "-u", "-z", "-q", mount_point_});
        }
        if (!stall_detail::reap_within(child_, lazy ? std::chrono::seconds(1) : std::chrono::seconds(10))) {
            ::kill(child_, SIGTERM);
            if (!stall_detail::reap_within(child_, std::chrono::seconds(2))) {
                ::kill(child_, SIGKILL);
                ::waitpid(child_, nullptr, 0);
            }
        }
        child_ = -1;
    }

private:
    bool connect_control() {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (control_.size() >= sizeof address.sun_path) {
            throw std::runtime_error("control socket path too long: " + control_);
        }
        control_.copy(address.sun_path, control_.size());
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            throw std::runtime_error("socket");
        }
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd);
            return false;
        }
        control_fd_ = fd;
        return true;
    }

    std::string ask(const std::string& command) {
        const std::string line = command + "\n";
        if (control_fd_ < 0 || ::send(control_fd_, line.data(), line.size(), MSG_NOSIGNAL) !=
                                   static_cast<ssize_t>(line.size())) {
            throw std::runtime_error("stall_fs.py does not listen");
        }
        std::string reply;
        char c = 0;
        while (::recv(control_fd_, &c, 1, 0) == 1) {
            if (c == '\n') {
                return reply;
            }
            reply += c;
        }
        throw std::runtime_error("stall_fs.py did not answer " + command);
    }

    static void expect_ok(const std::string& reply) {
        if (reply != "ok") {
            throw std::runtime_error("stall_fs.py: " + reply);
        }
    }

    TempDir dir_;
    std::string backing_;
    std::string mount_point_;
    std::string control_;
    pid_t child_ = -1;
    int control_fd_ = -1;
};

// Why a StallMount cannot be had here, or nothing when it can: no /dev/fuse, no fusepy, no
// fusermount3, or mounting not allowed. Settled once per process, by a trial mount.
inline std::optional<std::string> fuse_unavailable_reason() {
    static const std::optional<std::string> reason = []() -> std::optional<std::string> {
        if (::access("/dev/fuse", R_OK | W_OK) != 0) {
            return "no usable /dev/fuse";
        }
        const std::string check = "try:\n import fusepy\nexcept ImportError:\n import fuse\n";
        if (stall_detail::run_quietly({stall_detail::python(), "-c", check}) != 0) {
            return "fusepy is not installed (python3-fusepy)";
        }
        if (stall_detail::run_quietly({"fusermount3", "-V"}) != 0) {
            return "fusermount3 is not installed (fuse3)";
        }
        try {
            StallMount trial;
        } catch (const std::exception& error) {
            return std::string("cannot mount a FUSE file system: ") + error.what();
        }
        return std::nullopt;
    }();
    return reason;
}

} // namespace vazere::test
