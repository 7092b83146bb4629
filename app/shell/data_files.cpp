#include "data_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <algorithm>

namespace vazere {

QString find_data_dir(const QString& name) {
    const QString program_dir = QCoreApplication::applicationDirPath();
    const QString beside_program = program_dir + QLatin1Char('/') + name;
    if (QFileInfo(beside_program).isDir()) {
        return beside_program;
    }
    // An installed tree moved or packaged under another prefix than the one it was built for
    // keeps its data directory at the same place relative to the program.
    const QString in_tree =
        QDir::cleanPath(program_dir + QStringLiteral("/" VAZERE_DATA_DIR_FROM_PROGRAM "/") + name);
    if (QFileInfo(in_tree).isDir()) {
        return in_tree;
    }
    return QStringLiteral(VAZERE_DATA_DIR "/") + name;
}

std::optional<QPixmap> load_logo(const QString& file) {
    if (!QFileInfo(file).isFile()) {
        return std::nullopt;
    }
    // The reader refuses images too large to decode safely, so a hostile file costs little.
    QImageReader reader(file);
    const QImage image = reader.read();
    if (image.isNull()) {
        return std::nullopt;
    }
    // Drawn at the largest pixel ratio of the screens, so the logo stays sharp on a 2× screen.
    const qreal ratio = std::max<qreal>(1.0, qGuiApp->devicePixelRatio());
    const int side = qRound(42 * ratio);
    QPixmap logo =
        QPixmap::fromImage(image.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    if (logo.isNull()) {
        return std::nullopt;
    }
    logo.setDevicePixelRatio(ratio);
    return logo;
}

} // namespace vazere
