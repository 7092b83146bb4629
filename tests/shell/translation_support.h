#pragma once

// Runs Qt's translation tools on the window's sources, for the translation tests.

#include <QFile>
#include <QHash>
#include <QProcess>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <utility>

namespace vazere::test {

// Where lupdate and lrelease are; empty when the build found no Qt LinguistTools.
inline QString lupdate_program() {
    return QStringLiteral(VAZERE_LUPDATE);
}
inline QString lrelease_program() {
    return QStringLiteral(VAZERE_LRELEASE);
}

// Runs `program` with `arguments`; its output, or why it failed, in `output`.
inline bool run_tool(const QString& program, const QStringList& arguments, QString* output) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    const bool ok = process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit &&
                    process.exitCode() == 0;
    *output = QString::fromLocal8Bit(process.readAll());
    return ok;
}

// The template that the build's update_translations target writes, made from the window's sources
// with the same options, into `ts_file`.
inline bool extract_template(const QString& ts_file, QString* output) {
    return run_tool(lupdate_program(),
                    {QStringLiteral("-locations"), QStringLiteral("none"), QStringLiteral("-no-obsolete"),
                     QStringLiteral(VAZERE_APP_SOURCES), QStringLiteral("-ts"), ts_file},
                    output);
}

// Each message of a .ts file as its context and source text, unescaped.
inline QSet<std::pair<QString, QString>> ts_messages(const QString& ts_file) {
    QSet<std::pair<QString, QString>> messages;
    QFile file(ts_file);
    if (!file.open(QIODevice::ReadOnly)) {
        return messages;
    }
    QXmlStreamReader xml(&file);
    QString context;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("source")) {
            messages.insert({context, xml.readElementText()});
        }
    }
    return messages;
}

// The numerus messages of a .ts file, by context and source, each with its translated forms.
inline QHash<std::pair<QString, QString>, QStringList> numerus_forms(const QString& ts_file) {
    QHash<std::pair<QString, QString>, QStringList> forms;
    QFile file(ts_file);
    if (!file.open(QIODevice::ReadOnly)) {
        return forms;
    }
    QXmlStreamReader xml(&file);
    QString context;
    QString source;
    bool numerus = false;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            numerus = xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes");
        } else if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText();
            if (numerus) {
                forms[{context, source}];
            }
        } else if (numerus && xml.name() == QLatin1String("numerusform")) {
            forms[{context, source}].append(xml.readElementText());
        }
    }
    return forms;
}

} // namespace vazere::test
