#pragma once

// What an install puts below its prefix, and a way to run the tools that check it.

#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace vazere::test {

inline const QString APP_ID = QStringLiteral("org.vazere.VazereCleaner");

struct InstalledFile {
    QString path;   // relative to the prefix
    int image_side; // a square image of this many pixels; 0: no image
    bool program;
};

// Every file of an install, and nothing else.
inline QList<InstalledFile> installed_files() {
    QList<InstalledFile> files = {
        {QStringLiteral(VAZERE_INSTALL_BINDIR "/vazere-cleaner"), 0, true},
        {QStringLiteral(VAZERE_INSTALL_BINDIR "/vazere"), 0, true},
        {QStringLiteral(VAZERE_INSTALL_DATADIR "/vazere-cleaner/assets/icon_ui.png"), 168, false},
        {QStringLiteral(VAZERE_INSTALL_DATADIR "/applications/org.vazere.VazereCleaner.desktop"), 0, false},
        {QStringLiteral(VAZERE_INSTALL_DATADIR "/metainfo/org.vazere.VazereCleaner.metainfo.xml"), 0, false},
        {QStringLiteral(VAZERE_INSTALL_DATADIR "/icons/hicolor/scalable/apps/org.vazere.VazereCleaner.svg"),
         0, false},
        {QStringLiteral(VAZERE_INSTALL_MANDIR "/man1/vazere.1.gz"), 0, false},
        {QStringLiteral(VAZERE_INSTALL_MANDIR "/man1/vazere-cleaner.1.gz"), 0, false},
        {QStringLiteral(VAZERE_INSTALL_DATADIR "/doc/vazere-cleaner/copyright"), 0, false},
        {QStringLiteral(VAZERE_INSTALL_DATADIR "/doc/vazere-cleaner/changelog.gz"), 0, false},
        {QStringLiteral(VAZERE_INSTALL_DATADIR "/bash-completion/completions/vazere"), 0, false},
        {QStringLiteral(VAZERE_INSTALL_DATADIR "/zsh/vendor-completions/_vazere"), 0, false},
        {QStringLiteral(VAZERE_INSTALL_DATADIR "/fish/vendor_completions.d/vazere.fish"), 0, false},
    };
    for (const int side : {16, 32, 48, 64, 128, 256}) {
        files.append(
            {QStringLiteral(VAZERE_INSTALL_DATADIR "/icons/hicolor/%1x%1/apps/org.vazere.VazereCleaner.png")
                 .arg(side),
             side, false});
    }
    return files;
}

struct Outcome {
    bool started = false;
    int code = -1;
    QString output; // standard output and error, interleaved
};

// Runs `program` to its end; `started` is false when it could not be run at all (not installed).
inline Outcome run_tool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    Outcome outcome;
    outcome.started = process.waitForStarted();
    if (outcome.started && process.waitForFinished(300000) && process.exitStatus() == QProcess::NormalExit) {
        outcome.code = process.exitCode();
    }
    outcome.output = QString::fromUtf8(process.readAll());
    return outcome;
}

} // namespace vazere::test
