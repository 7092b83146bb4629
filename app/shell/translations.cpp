#include "translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace vazere {

QString find_translations_dir() {
    const QString program_dir = QCoreApplication::applicationDirPath();
    const QString beside_program = program_dir + QStringLiteral("/translations");
    if (QFileInfo(beside_program).isDir()) {
        return beside_program;
    }
    const QString in_tree =
        QDir::cleanPath(program_dir + QStringLiteral("/" VAZERE_DATA_DIR_FROM_PROGRAM "/translations"));
    if (QFileInfo(in_tree).isDir()) {
        return in_tree;
    }
    return QStringLiteral(VAZERE_DATA_DIR "/translations");
}

bool install_translations(const QString& dir) {
    // Parented to the application so that they live as long as the texts they translate.
    auto* qt_own = new QTranslator(QCoreApplication::instance());
    if (qt_own->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(qt_own);
    } else {
        delete qt_own;
    }
    auto* program = new QTranslator(QCoreApplication::instance());
    if (!program->load(QLocale(), QStringLiteral("vazere-cleaner"), QStringLiteral("_"), dir)) {
        delete program;
        return false;
    }
    QCoreApplication::installTranslator(program);
    return true;
}

} // namespace vazere
