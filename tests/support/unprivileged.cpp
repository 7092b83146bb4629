/*
 * Runs test code in a forked child, optionally after switching to the nobody account. run_forked
 * has the child prepare and then run the body, while the parent runs its own callback and waits.
 * run_in_child adds a pipe that carries the body's string back to the parent. Both
 * run_unprivileged variants use become() as the preparation, so their body runs only after the
 * groups, gid and uid have all been switched.
 */
#include "unprivileged.h"

namespace vazere::test {

namespace {

// The child's status when `prepare` failed.
constexpr int NOT_PREPARED = 255;

// Forks; the child runs `prepare`, then `body`, and exits with body's value; the parent runs
// `in_parent` (which may read what the child writes) and waits. Returns the child's exit status,
// or -1 when the child could not be started, not prepared, or did not exit normally.
int run_forked(const std::function<bool()>& prepare, const std::function<int()>& body,
               const std::function<void()>& in_parent) {
    const pid_t child = ::fork();
    if (child < 0) {
        return -1;
    }
    // _exit skips the atexit handlers and stdio flushing inherited from the parent. The body's
    // value is masked to 0–255, so 256 exits as 0, and a body returning 255 reads as not prepared.
    if (child == 0) {
        ::_exit(prepare() ? body() & 0xff : NOT_PREPARED);
    }
    in_parent();
    int status = 0;
    pid_t waited = 0;
    // waitpid is retried when a signal interrupts it, so an interruption is not mistaken for a
    // lost child.
    do {
        waited = ::waitpid(child, &status, 0);
    } while (waited < 0 && errno == EINTR);
    if (waited != child || !WIFEXITED(status) || WEXITSTATUS(status) == NOT_PREPARED) {
        return -1;
    }
    return WEXITSTATUS(status);
}

} // namespace

std::optional<Account> nobody_account() {
    const passwd* nobody = ::getpwnam("nobody");
    if (nobody == nullptr) {
        return std::nullopt;
    }
    return Account{nobody->pw_uid, nobody->pw_gid};
}

bool become(const Account& account) {
    // The order matters: groups and gid can only be changed while the process still has the
    // privilege that setuid gives up.
    return ::setgroups(0, nullptr) == 0 && ::setgid(account.gid) == 0 && ::setuid(account.uid) == 0;
}

std::optional<std::string> run_in_child(const std::function<bool()>& prepare,
                                        const std::function<std::string()>& body) {
    int pipe_fds[2];
    // O_CLOEXEC keeps both ends of the pipe out of any program the body may exec.
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0) {
        return std::nullopt;
    }
    const auto write_output = [&] {
        ::close(pipe_fds[0]);
        const std::string output = body();
        std::size_t written = 0;
        while (written < output.size()) {
            const ssize_t n = ::write(pipe_fds[1], output.data() + written, output.size() - written);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                return 1;
            }
            written += static_cast<std::size_t>(n);
        }
        return 0;
    };
    std::string output;
    bool read = false;
    // The parent closes its write end first; otherwise its own copy would keep the pipe open and
    // read would never see end of file after the child exits.
    const auto read_output = [&] {
        read = true;
        ::close(pipe_fds[1]);
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(pipe_fds[0], buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                break;
            }
            output.append(buffer, static_cast<std::size_t>(n));
        }
        ::close(pipe_fds[0]);
    };
    const int status = run_forked(prepare, write_output, read_output);
    // `read` stays false only when fork failed, because in_parent runs whenever fork succeeds, so
    // only then are both ends still open here.
    if (!read) { // no child was started
        ::close(pipe_fds[0]);
        ::close(pipe_fds[1]);
    }
    // A failed write, a failed preparation or an abnormal end all give a nonzero status, and any
    // partial output is then dropped.
    if (status != 0) {
        return std::nullopt;
    }
    return output;
}

std::optional<std::string> run_unprivileged(const std::function<std::string()>& body) {
    const std::optional<Account> nobody = nobody_account();
    if (!nobody) {
        return std::nullopt;
    }
    return run_in_child([&] { return become(*nobody); }, body);
}

int run_unprivileged_status(const std::function<int()>& body) {
    const std::optional<Account> nobody = nobody_account();
    if (!nobody) {
        return -1;
    }
    return run_forked([&] { return become(*nobody); }, body, [] {});
}

} // namespace vazere::test
