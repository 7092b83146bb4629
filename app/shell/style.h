#pragma once

#include <QPalette>
#include <QString>

class QWidget;

namespace vazere {

// The application palette of one appearance; it colours what no style sheet rule names (the
// window's background, plain labels, the folder dialog, menus).
QPalette application_palette(bool dark);

// The window's style sheet of one appearance, generated from the colour table.
QString window_style_sheet(bool dark);

// Makes a widget's look follow a change of a property its style sheet rules select on.
void restyle(QWidget* widget);

} // namespace vazere
