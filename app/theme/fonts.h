#pragma once

#include <QFont>

namespace vazere {

// The program's font: one family for text with a colour-emoji fallback for the symbols, at the
// window's base size of 13 pixels. The same whether or not the application font was set yet.
QFont application_font();

// The application's font at `pixel_size` pixels.
QFont pixel_font(int pixel_size, bool bold = false, bool italic = false);

} // namespace vazere
