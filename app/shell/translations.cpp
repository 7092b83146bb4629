/*
 * Installs translators on the application. First come the built-in English plural forms, once
 * only. Then, for the default locale, come Qt's own "qtbase" catalogue from Qt's translations path
 * and the program's "vazere-cleaner" catalogue from a given folder. Each translator is parented to
 * the application object, and one that fails to load is deleted instead of installed.
 */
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

void install_english_plurals() {
    // The static flag lets the window's constructor and install_translations both call this while
    // installing the English forms only once.
    static bool installed = false;
    if (installed) {
        return;
    }
    installed = true;
    auto* english = new QTranslator(QCoreApplication::instance());
    if (english->load(QStringLiteral(":/translations/vazere-cleaner_en.qm"))) {
        QCoreApplication::installTranslator(english);
    } else {
        delete english; // a build without lrelease: counts read "1 items"
    }
}

bool install_translations(const QString& dir) {
    install_english_plurals();
    // Parented to the application so that they live as long as the texts they translate.
    auto* qt_own = new QTranslator(QCoreApplication::instance());
    // With "_" as the prefix, each of the locale's UI languages is tried as a suffix. A missing Qt
    // catalogue is not reported.
    if (qt_own->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(qt_own);
    } else {
        delete qt_own;
    }
    auto* program = new QTranslator(QCoreApplication::instance());
    // Only the program's own catalogue decides the return value.
    if (!program->load(QLocale(), QStringLiteral("vazere-cleaner"), QStringLiteral("_"), dir)) {
        delete program;
        return false;
    }
    QCoreApplication::installTranslator(program);
    return true;
}

} // namespace vazere
