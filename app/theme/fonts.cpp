/*
 * Gives the program's base font, and copies of it at another pixel size, weight or slant.
 */
#include "fonts.h"

#include <QString>
#include <QStringList>

namespace vazere {

QFont application_font() {
    QFont font(QStringLiteral("DejaVu Sans"));
    // A glyph missing from the first family is taken from the second.
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Color Emoji")});
    font.setPixelSize(13);
    return font;
}

QFont pixel_font(int pixel_size, bool bold, bool italic) {
    QFont font = application_font();
    font.setPixelSize(pixel_size);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

} // namespace vazere
