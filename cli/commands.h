#pragma once

#include "command_line.h"
#include "residue_types.h"

#include <atomic>
#include <string>
#include <string_view>

namespace vazere::cli {

// `vazere scan`: prints the finds below `start_path` to standard output and the summary line to
// standard error. `interrupted` may be set at any time, by a signal handler too (Ctrl-C), and ends
// the walk early. Returns the exit status.
int run_scan(const CommandLine& command, const std::string& start_path, const std::atomic<bool>& interrupted);

// `vazere --help` and `--version`: prints `text` to standard output. Returns the exit status: 0, or
// 1 when the output could not be written.
int run_print(std::string_view text);

// `vazere remove`: removes every path in turn, whatever happened to the ones before. Returns the
// exit status: 0 when all were removed, 1 otherwise.
int run_remove(const CommandLine& command);

} // namespace vazere::cli
