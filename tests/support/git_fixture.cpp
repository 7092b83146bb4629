/*
 * Runs sh and git as child processes for the tests, each in a given directory with the environment
 * from git_environment. run_shell turns any failure into fail() carrying the script and its
 * standard error. git_tracked_count returns nothing on failure, and otherwise counts the paths
 * ls-files prints.
 */
#include "git_fixture.h"

namespace vazere::test {

namespace {

// Git as the tests run it: configured by nothing of this machine, with `dir` as the home.
QProcessEnvironment git_environment(const std::string& dir) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), QString::fromStdString(dir));
    // HOME points at `dir`, so the per-user configuration is looked for there, and
    // GIT_CONFIG_NOSYSTEM skips the system-wide one. Commits in scripts then rely on the fixed
    // identity set below.
    environment.insert(QStringLiteral("GIT_CONFIG_NOSYSTEM"), QStringLiteral("1"));
    environment.insert(QStringLiteral("GIT_AUTHOR_NAME"), QStringLiteral("t"));
    environment.insert(QStringLiteral("GIT_AUTHOR_EMAIL"), QStringLiteral("t@example.org"));
    environment.insert(QStringLiteral("GIT_COMMITTER_NAME"), QStringLiteral("t"));
    environment.insert(QStringLiteral("GIT_COMMITTER_EMAIL"), QStringLiteral("t@example.org"));
    return environment;
}

} // namespace

void run_shell(const std::string& dir, const QString& script) {
    QProcess shell;
    shell.setWorkingDirectory(QString::fromStdString(dir));
    shell.setProcessEnvironment(git_environment(dir));
    // With -e, sh stops at the first failing command, so a failing step shows up as a nonzero exit
    // code.
    shell.start(QStringLiteral("sh"), {QStringLiteral("-ec"), script});
    if (!shell.waitForFinished(60'000) || shell.exitStatus() != QProcess::NormalExit ||
        shell.exitCode() != 0) {
        fail("sh: " + script.toStdString() + "\n" + shell.readAllStandardError().toStdString());
    }
}

std::optional<std::uint64_t> git_tracked_count(const std::string& work_tree, const std::string& folder) {
    QProcess git;
    git.setWorkingDirectory(QString::fromStdString(work_tree));
    git.setProcessEnvironment(git_environment(work_tree));
    git.start(QStringLiteral("git"),
              {QStringLiteral("ls-files"), QStringLiteral("--deduplicate"), QStringLiteral("-z"),
               QStringLiteral("--"), QString::fromStdString(folder)});
    if (!git.waitForFinished(60'000) || git.exitStatus() != QProcess::NormalExit || git.exitCode() != 0) {
        return std::nullopt;
    }
    // With -z each path ends in a NUL, so counting NULs counts paths even when names hold
    // newlines; for example, output "a\0b/c\0" gives 2 and empty output gives 0.
    return static_cast<std::uint64_t>(git.readAllStandardOutput().count('\0'));
}

} // namespace vazere::test
