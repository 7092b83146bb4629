/*
 * Escapes control characters so that bytes from outside the program show as one line of label
 * text.
 */
#include "display_text.h"

namespace vazere {

QString display_text(std::string_view bytes) {
    const QString decoded = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QString shown;
    shown.reserve(decoded.size());
    for (const QChar c : decoded) {
        const char16_t unit = c.unicode();
        if (unit == u'\n') {
            shown += u"\\n";
        } else if (unit == u'\t') {
            shown += u"\\t";
        } else if (unit < 0x20 || (unit >= 0x7f && unit <= 0x9f)) {
            // Every unit reaching here is below 0xa0, so two zero-padded hex digits always
            // suffice: escape (0x1b) shows as "\x1b".
            shown += QStringLiteral("\\x%1").arg(static_cast<int>(unit), 2, 16, QLatin1Char('0'));
        } else {
            shown += c;
        }
    }
    return shown;
}

} // namespace vazere
