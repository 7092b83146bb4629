#pragma once

#include <QString>

namespace vazere {

// The folder "translations" beside the executable when it exists (a build tree), else the data
// directory's at its install place relative to the executable, else the one under the prefix the
// program was built for.
QString find_translations_dir();

// Installs, for the default locale, the program's translation "vazere-cleaner_<locale>.qm" from `dir`
// and Qt's own "qtbase_<locale>.qm", over the English plural forms. Returns whether the program's own
// was found; with none, the window stays in English and nothing is said.
bool install_translations(const QString& dir);

// The English forms of the texts with a count ("1 item", "2 items"), built into the program; installed
// once, before any other translation, which then takes precedence.
void install_english_plurals();

} // namespace vazere
