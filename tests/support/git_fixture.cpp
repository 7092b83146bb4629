#include "git_fixture.h"

namespace vazere::test {

void run_shell(const std::string& dir, const QString& script) {
    QProcess shell;
    shell.setWorkingDirectory(QString::fromStdString(dir));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), QString::fromStdString(dir));
    environment.insert(QStringLiteral("GIT_CONFIG_NOSYSTEM"), QStringLiteral("1"));
    environment.insert(QStringLiteral("GIT_AUTHOR_NAME"), QStringLiteral("t"));
    environment.insert(QStringLiteral("GIT_AUTHOR_EMAIL"), QStringLiteral("t@example.org"));
    environment.insert(QStringLiteral("GIT_COMMITTER_NAME"), QStringLiteral("t"));
    environment.insert(QStringLiteral("GIT_COMMITTER_EMAIL"), QStringLiteral("t@example.org"));
    shell.setProcessEnvironment(environment);
    shell.start(QStringLiteral("sh"), {QStringLiteral("-ec"), script});
    if (!shell.waitForFinished(60'000) || shell.exitStatus() != QProcess::NormalExit ||
        shell.exitCode() != 0) {
        fail("sh: " + script.toStdString() + "\n" + shell.readAllStandardError().toStdString());
    }
}

} // namespace vazere::test
