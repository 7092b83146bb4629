#pragma once

// Runs the built `vazere` binary with arguments and environment given as raw bytes, which
// QProcess cannot pass unchanged.

#include "unprivileged.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace vazere::test {

struct ProcessResult {
    // The exit status, or -1 when the program did not exit normally.
    int exit_code = -1;
    std::string out;
    std::string err;
};

// The exit status of a child that could not execute the program: the user nobody cannot reach a
// build folder inside a private directory (a clone in a mktemp folder, mode 0700).
inline constexpr int CANNOT_EXECUTE = 126;

// A test of the program run as nobody has nothing to check where nobody cannot run it.
#define SKIP_IF_NOBODY_CANNOT_RUN(result)                                                                    \
    if ((result).exit_code == CANNOT_EXECUTE) {                                                              \
        QSKIP("the user nobody cannot run the program from this build folder");                              \
    }

struct ProcessSetup {
    // Variables to set (a value) or to remove (nothing) in the program's environment.
    std::map<std::string, std::optional<std::string>> environment;
    // The program starts with a Ctrl-C waiting for it, blocked until it unblocks SIGINT itself.
    bool interrupt_pending = false;
    // The directory the program starts in; empty: the test's own.
    std::string working_directory;
    // The program runs as the user "nobody", so that permission bits apply.
    bool unprivileged = false;
    // A file opened for writing as the program's standard output instead of a pipe (such as
    // "/dev/full"); `out` then stays empty.
    std::string stdout_path;
    // The soft limit of open descriptors the program starts with, as `prlimit --nofile` sets it.
    std::optional<rlim_t> descriptor_limit;
};

inline std::vector<std::string> child_environment(const ProcessSetup& setup) {
    std::vector<std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string variable = *entry;
        if (!setup.environment.contains(variable.substr(0, variable.find('=')))) {
            variables.push_back(variable);
        }
    }
    for (const auto& [name, value] : setup.environment) {
        if (value) {
            variables.push_back(name + "=" + *value);
        }
    }
    return variables;
}

inline std::vector<char*> c_strings(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// A started program: its process and the reading ends of its standard output (-1 when it goes to
// setup.stdout_path) and error.
struct StartedProgram {
    pid_t pid = -1;
    int out = -1;
    int err = -1;
};

inline StartedProgram start_program(const std::string& program, const std::vector<std::string>& arguments,
                                    const ProcessSetup& setup = {}) {
    std::vector<std::string> command{program};
    for (const std::string& argument : arguments) {
        command.push_back(argument);
    }
    std::vector<std::string> variables = child_environment(setup);
    // Built before the fork: the child may only make async-signal-safe calls.
    std::vector<char*> argv = c_strings(command);
    std::vector<char*> envp = c_strings(variables);

    const std::optional<Account> nobody = setup.unprivileged ? nobody_account() : std::nullopt;
    if (setup.unprivileged && !nobody) {
        throw std::runtime_error("no user nobody");
    }

    std::array<int, 2> out_pipe{};
    std::array<int, 2> err_pipe{};
    if (::pipe2(out_pipe.data(), O_CLOEXEC) != 0 || ::pipe2(err_pipe.data(), O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe");
    }
    const pid_t child = ::fork();
    if (child < 0) {
        throw std::runtime_error("fork");
    }
    if (child == 0) {
        if (setup.stdout_path.empty()) {
            ::dup2(out_pipe[1], STDOUT_FILENO);
        } else {
            const int out = ::open(setup.stdout_path.c_str(), O_WRONLY);
            if (out < 0 || ::dup2(out, STDOUT_FILENO) < 0) {
                ::_exit(127);
            }
            if (out != STDOUT_FILENO) {
                ::close(out);
            }
        }
        ::dup2(err_pipe[1], STDERR_FILENO);
        if (!setup.working_directory.empty() && ::chdir(setup.working_directory.c_str()) != 0) {
            ::_exit(127);
        }
        if (nobody && !become(*nobody)) {
            ::_exit(127);
        }
        if (setup.descriptor_limit) {
            rlimit limit{};
            ::getrlimit(RLIMIT_NOFILE, &limit);
            limit.rlim_cur = *setup.descriptor_limit;
            if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) {
                ::_exit(127);
            }
        }
        ::signal(SIGINT, SIG_DFL);
        if (setup.interrupt_pending) {
            sigset_t interrupt_only;
            ::sigemptyset(&interrupt_only);
            ::sigaddset(&interrupt_only, SIGINT);
            ::sigprocmask(SIG_BLOCK, &interrupt_only, nullptr);
            ::raise(SIGINT);
        }
        ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(errno == EACCES ? CANNOT_EXECUTE : 127);
    }
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);
    if (!setup.stdout_path.empty()) {
        ::close(out_pipe[0]);
        out_pipe[0] = -1;
    }
    return {child, out_pipe[0], err_pipe[0]};
}

inline ProcessResult run_program(const std::string& program, const std::vector<std::string>& arguments,
                                 const ProcessSetup& setup = {}) {
    const StartedProgram started = start_program(program, arguments, setup);
    ProcessResult result;
    std::array<pollfd, 2> streams{{{started.out, POLLIN, 0}, {started.err, POLLIN, 0}}};
    std::array<std::string*, 2> sinks{&result.out, &result.err};
    int open_streams = started.out >= 0 ? 2 : 1;
    while (open_streams > 0) {
        if (::poll(streams.data(), streams.size(), -1) < 0 && errno != EINTR) {
            break;
        }
        for (std::size_t i = 0; i < streams.size(); ++i) {
            if (streams[i].fd < 0 || streams[i].revents == 0) {
                continue;
            }
            std::array<char, 65536> buffer{};
            const ssize_t count = ::read(streams[i].fd, buffer.data(), buffer.size());
            if (count > 0) {
                sinks[i]->append(buffer.data(), static_cast<std::size_t>(count));
            } else if (count == 0 || errno != EINTR) {
                ::close(streams[i].fd);
                streams[i].fd = -1;
                --open_streams;
            }
        }
    }
    int status = 0;
    if (::waitpid(started.pid, &status, 0) == started.pid && WIFEXITED(status)) {
        result.exit_code = WEXITSTATUS(status);
    }
    return result;
}

inline ProcessResult run_vazere(const std::vector<std::string>& arguments, const ProcessSetup& setup = {}) {
    return run_program(VAZERE_BINARY, arguments, setup);
}

} // namespace vazere::test
