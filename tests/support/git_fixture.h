#pragma once

// Work trees for tests, made by the real `git`.

#include "fixture_tree.h"

#include <QProcess>
#include <QString>
#include <string>

namespace vazere::test {

// Runs `script` with sh in `dir`, git configured by nothing but the script itself.
void run_shell(const std::string& dir, const QString& script);

} // namespace vazere::test
