#pragma once

// Work trees for tests, made by the real `git`.

#include "fixture_tree.h"

#include <QProcess>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>

namespace vazere::test {

// Runs `script` with sh in `dir`, git configured by nothing but the script itself.
void run_shell(const std::string& dir, const QString& script);

// How many paths `git ls-files --deduplicate -- FOLDER` lists in the work tree `work_tree`: the
// files Git tracks inside `folder` (relative to the work tree), the stages of a conflict as one.
// Nothing when git fails.
std::optional<std::uint64_t> git_tracked_count(const std::string& work_tree, const std::string& folder);

} // namespace vazere::test
