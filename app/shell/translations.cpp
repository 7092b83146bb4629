#include "translations.h"

#include "data_files.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace vazere {

QString find_translations_dir() {
    return find_data_dir(QStringLiteral("translations"));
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
