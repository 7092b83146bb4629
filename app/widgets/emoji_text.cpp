/*
 * Splits a text into alternating runs of emoji and other characters and measures each run with its
 * own font. Emoji are drawn at one and a half times the letters' pixel size. Measuring and drawing
 * use the same split and fonts, so the width reported matches the width drawn.
 */
#include "emoji_text.h"

#include <QFontMetrics>
#include <QPainter>
#include <vector>

namespace vazere {

namespace {

// How much larger than the letters' font an emoji's font is drawn.
constexpr double EMOJI_SCALE = 1.5;

bool is_emoji(char32_t code_point) {
    // Everything from U+1F000 up counts as emoji, plus three single code points; the rest is
    // letters.
    return code_point >= 0x1F000 || code_point == 0x2728 || code_point == 0x26A0 || code_point == 0xFE0F;
}

struct Run {
    QString text;
    bool emoji;
};

std::vector<Run> runs_of(const QString& text) {
    std::vector<Run> runs;
    for (const char32_t code_point : text.toUcs4()) {
        const bool emoji = is_emoji(code_point);
        // A new run starts whenever the kind changes, so letter, emoji, letter gives three runs.
        if (runs.empty() || runs.back().emoji != emoji) {
            runs.push_back({QString(), emoji});
        }
        runs.back().text += QString::fromUcs4(&code_point, 1);
    }
    return runs;
}

QFont emoji_font(const QFont& font) {
    QFont larger = font;
    // Rounded to the nearest pixel: 13 × 1.5 + 0.5 = 20.
    larger.setPixelSize(static_cast<int>(font.pixelSize() * EMOJI_SCALE + 0.5));
    return larger;
}

} // namespace

int emoji_text_width(const QString& text, const QFont& font) {
    const QFontMetrics letters(font);
    const QFontMetrics emoji(emoji_font(font));
    int width = 0;
    for (const Run& run : runs_of(text)) {
        width += (run.emoji ? emoji : letters).horizontalAdvance(run.text);
    }
    return width;
}

void draw_text_with_emoji(QPainter* painter, const QRect& rect, Qt::Alignment alignment, const QString& text,
                          const QFont& font) {
    const QFont larger = emoji_font(font);
    const int width = emoji_text_width(text, font);
    int x = rect.left();
    if (alignment & Qt::AlignHCenter) {
        // Centred: a 100-wide rect with 60-wide text starts 20 in.
        x += (rect.width() - width) / 2;
    } else if (alignment & Qt::AlignRight) {
        // right() is the last pixel column, hence the + 1.
        x = rect.right() + 1 - width;
    }
    painter->save();
    for (const Run& run : runs_of(text)) {
        painter->setFont(run.emoji ? larger : font);
        const int advance = QFontMetrics(painter->font()).horizontalAdvance(run.text);
        painter->drawText(QRect(x, rect.top(), advance, rect.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          run.text);
        x += advance;
    }
    painter->restore();
}

} // namespace vazere
