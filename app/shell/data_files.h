#pragma once

#include <QPixmap>
#include <QString>
#include <optional>

namespace vazere {

// The data folder `name` beside the executable when it exists (a build tree), else the data
// directory's at its install place relative to the executable (an installed tree, wherever its
// prefix), else the data directory's under the prefix the program was built for.
QString find_data_dir(const QString& name);

// The data folder "assets", where the logo is.
inline QString find_assets_dir() {
    return find_data_dir(QStringLiteral("assets"));
}

// The logo in `file` made into an image shown at 42 × 42 (sharp on screens of every pixel ratio),
// or nothing when the file is missing or is no readable image.
std::optional<QPixmap> load_logo(const QString& file);

} // namespace vazere
