// `vazere`: the scanner on the command line, for scripts, benchmarks and black-box tests.

#include "command_line.h"
#include "commands.h"
#include "home_directory.h"
#include "line_format.h"

#include <atomic>
#include <cstdio>
#include <signal.h>
#include <string>
#include <vector>

namespace {

// Static storage, so that the signal handler can reach it.
std::atomic<bool> interrupted{false};

static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler may only touch a lock-free atomic");

void on_interrupt(int) {
    interrupted.store(true);
}

// Ctrl-C stops the walk and the finds so far are still printed.
void catch_interrupt() {
    struct sigaction current {};
    ::sigaction(SIGINT, nullptr, &current);
    if (current.sa_handler == SIG_IGN) {
        // Started as a background job that must not react to Ctrl-C.
        return;
    }
    struct sigaction action {};
    action.sa_handler = on_interrupt;
    ::sigemptyset(&action.sa_mask);
    // SA_RESTART: system calls resume instead of failing with EINTR, which in a walk would skip
    // directories and miscount sizes. SA_RESETHAND: a second Ctrl-C ends the program at once, for
    // a measurement that does not look at the stop signal.
    action.sa_flags = static_cast<int>(SA_RESTART | SA_RESETHAND);
    ::sigaction(SIGINT, &action, nullptr);
    sigset_t interrupt_only;
    ::sigemptyset(&interrupt_only);
    ::sigaddset(&interrupt_only, SIGINT);
    ::pthread_sigmask(SIG_UNBLOCK, &interrupt_only, nullptr);
}

} // namespace

int main(int argc, char** argv) {
    using namespace vazere::cli;
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const ParseResult parsed = parse_command_line(arguments);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "%s\n", parsed.error.c_str());
        return 2;
    }
    const CommandLine& command = parsed.command;
    switch (command.kind) {
    case CommandKind::help:
        return run_print(usage_text());
    case CommandKind::version:
        return run_print("vazere " VAZERE_VERSION "\n");
    case CommandKind::remove:
        return run_remove(command);
    case CommandKind::scan:
        break;
    }
    std::string start_path;
    if (command.scan_path) {
        start_path = *command.scan_path;
    } else if (const auto home = vazere::home_directory()) {
        start_path = *home;
    } else {
        std::fputs("vazere: no home directory known; give a PATH\n", stderr);
        return 1;
    }
    // Only this thread takes it: run_scan() starts the walk's threads with it blocked.
    catch_interrupt();
    return run_scan(command, start_path, interrupted);
}
