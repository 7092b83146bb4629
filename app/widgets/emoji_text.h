#pragma once

#include <QFont>
#include <QRect>
#include <QString>

class QPainter;

namespace vazere {

// An emoji comes from a fallback font that draws it smaller than the letters of the same size;
// these draw a one-line text with its emoji enlarged to the height of the letters beside them.

// The width `text` takes when drawn by draw_text_with_emoji().
int emoji_text_width(const QString& text, const QFont& font);

// Draws `text` in `rect`, aligned by `alignment` and centred vertically, in the painter's pen.
void draw_text_with_emoji(QPainter* painter, const QRect& rect, Qt::Alignment alignment, const QString& text,
                          const QFont& font);

} // namespace vazere
