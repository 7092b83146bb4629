#pragma once

#include <QColor>
#include <cmath>

// Every colour the window uses, in one table. A pair is chosen by the appearance in force;
// a single colour is the same in both. Widgets never name a colour of their own. Every text of
// an enabled control reaches a contrast of 4.5:1 (WCAG 2) against what it is drawn on in Light;
// Dark keeps the colours it was designed with.
namespace vazere::colours {

struct ColourPair {
    QColor light;
    QColor dark;
    QColor pick(bool dark_appearance) const { return dark_appearance ? dark : light; }
};

// --- Colours of the program's own look ----------------------------------------------------------
inline const QColor PRIMARY{0x1f, 0x53, 0x8d};       // selected scope, bubble, START SCAN, AI mode
inline const QColor PRIMARY_HOVER{0x14, 0x37, 0x5e}; // START SCAN hover
inline const QColor STOP{0xd3, 0x2f, 0x2f};
inline const QColor STOP_HOVER{0xb7, 0x1c, 0x1c};
inline const QColor NPM{0x2e, 0x7d, 0x32};                // NPM mode and its category
inline const QColor NEUTRAL_BORDER{0x75, 0x75, 0x75};     // borders and the fallback badge
inline const QColor ON_FILL_TEXT{0xff, 0xff, 0xff};       // text on a coloured fill
inline const QColor ON_LIGHT_FILL_TEXT{0x1a, 0x1a, 0x1a}; // text on a fill too light for white
inline const QColor CLEAN_SELECTED{0x2b, 0x71, 0xb1};
inline const QColor CLEAN_SELECTED_HOVER{0x1a, 0x4d, 0x7d};

inline const ColourPair NAV_HOVER{QColor(0xc0, 0xc0, 0xc0), QColor(0x3d, 0x3d, 0x3d)};
// Sizes and the permission warning: in Light the same orange, darker, readable on the rows.
inline const ColourPair SIZE{QColor(0x99, 0x59, 0x00), QColor(0xff, 0x95, 0x00)};
inline const ColourPair VERSION_TEXT{QColor(0x5e, 0x5e, 0x5e), QColor(0xa1, 0xa1, 0xa1)};
// The scan header's description, on the header's fill of either mode.
inline const ColourPair HEADER_DESCRIPTION{QColor(0xf5, 0xf5, 0xf5), QColor(0xe0, 0xe0, 0xe0)};
// What an empty list says to do.
inline const ColourPair PLACEHOLDER_TEXT{QColor(0x5e, 0x5e, 0x5e), QColor(0x73, 0x73, 0x73)};
inline const ColourPair BUBBLE_HOVER{QColor(0xc0, 0xc0, 0xc0), QColor(0x3d, 0x3d, 0x3d)};
inline const ColourPair BUBBLE_TEXT{QColor(0x33, 0x33, 0x33), QColor(0xee, 0xee, 0xee)};
inline const ColourPair BULK_HOVER{QColor(0xd0, 0xd0, 0xd0), QColor(0x3a, 0x3a, 0x3a)};
inline const ColourPair BULK_TEXT{QColor(0x33, 0x33, 0x33), QColor(0xcc, 0xcc, 0xcc)};
inline const ColourPair ROW_FILL{QColor(0xf5, 0xf5, 0xf5), QColor(0x2b, 0x2b, 0x2b)};
inline const ColourPair CHILDREN_FILL{QColor(0xec, 0xec, 0xec), QColor(0x24, 0x24, 0x24)};
inline const ColourPair NOTE_TEXT{QColor(0x59, 0x59, 0x59), QColor(0xa8, 0xa8, 0xa8)}; // on CHILDREN_FILL
inline const ColourPair EXPAND_FILL{QColor(0xe0, 0xe0, 0xe0), QColor(0x3a, 0x3a, 0x3a)};
inline const ColourPair EXPAND_HOVER{QColor(0xc8, 0xc8, 0xc8), QColor(0x48, 0x48, 0x48)};
inline const ColourPair EXPAND_TEXT{QColor(0x33, 0x33, 0x33), QColor(0xee, 0xee, 0xee)};
inline const ColourPair CLEAN_ALL_TEXT{QColor(0xa7, 0x23, 0x23), QColor(0xff, 0x66, 0x66)};
// A scope button's hover, grey so that it never passes for the selected scope's fill.
inline const ColourPair SCOPE_HOVER{QColor(0xc0, 0xc0, 0xc0), QColor(0x3d, 0x3d, 0x3d)};
// The results list's own fill: darker than the rows and their children panels in both
// appearances, so that rows stand out from it.
inline const ColourPair RESULTS_PANEL{QColor(0xdb, 0xdb, 0xdb), QColor(0x18, 0x18, 0x18)};

// --- The stock "blue" theme's look, for everything the program leaves to the toolkit ------------
inline const ColourPair WINDOW{QColor(0xeb, 0xeb, 0xeb), QColor(0x24, 0x24, 0x24)};
inline const ColourPair PANEL{QColor(0xdb, 0xdb, 0xdb), QColor(0x2b, 0x2b, 0x2b)};
inline const ColourPair PANEL_BORDER{QColor(0xa6, 0xa6, 0xa6), QColor(0x47, 0x47, 0x47)};
inline const ColourPair TEXT{QColor(0x1a, 0x1a, 0x1a), QColor(0xdc, 0xe4, 0xee)};
inline const ColourPair DISABLED_TEXT{QColor(0x99, 0x99, 0x99), QColor(0x73, 0x73, 0x73)};
inline const ColourPair BUTTON{QColor(0x2c, 0x79, 0xb6), QColor(0x1f, 0x6a, 0xa5)};
inline const ColourPair BUTTON_HOVER{QColor(0x36, 0x71, 0x9f), QColor(0x14, 0x48, 0x70)};
inline const ColourPair BUTTON_TEXT{QColor(0xff, 0xff, 0xff), QColor(0xdc, 0xe4, 0xee)};
inline const ColourPair TEXT_BOX{QColor(0xf9, 0xf9, 0xfa), QColor(0x1d, 0x1e, 0x1e)};
inline const ColourPair TEXT_BOX_BORDER{QColor(0x97, 0x9d, 0xa2), QColor(0x56, 0x5b, 0x5e)};
inline const ColourPair SWITCH_TRACK{QColor(0x93, 0x9b, 0xa2), QColor(0x4a, 0x4d, 0x50)};
inline const ColourPair SWITCH_KNOB{QColor(0x5c, 0x5c, 0x5c), QColor(0xd5, 0xd9, 0xde)};
inline const ColourPair SCROLLBAR{QColor(0xaa, 0xb0, 0xb5), QColor(0x69, 0x69, 0x69)};
inline const ColourPair SCROLLBAR_HOVER{QColor(0x66, 0x66, 0x66), QColor(0x87, 0x87, 0x87)};
inline const ColourPair FOCUS_RING{QColor(0x1f, 0x6a, 0xa5), QColor(0x8a, 0xb4, 0xf8)};
inline const ColourPair BUTTON_BORDER{QColor(0x3e, 0x45, 0x4a), QColor(0x94, 0x9a, 0x9f)};
inline const ColourPair MENU_ARROW{QColor(0x36, 0x71, 0x9f), QColor(0x14, 0x48, 0x70)};
inline const ColourPair DROPDOWN{QColor(0xe5, 0xe5, 0xe5), QColor(0x33, 0x33, 0x33)};
inline const ColourPair DROPDOWN_HOVER{QColor(0xbf, 0xbf, 0xbf), QColor(0x47, 0x47, 0x47)};
inline const ColourPair SWITCH_KNOB_HOVER{QColor(0x33, 0x33, 0x33), QColor(0xff, 0xff, 0xff)};
inline const ColourPair SELECTION{QColor(0x2c, 0x79, 0xb6), QColor(0x1f, 0x6a, 0xa5)};

// WCAG 2's relative luminance of `colour`, 0 for black to 1 for white.
inline double relative_luminance(const QColor& colour) {
    const auto linear = [](double channel) {
        return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

// The text colour for a badge of the coloured `fill`: white where it reads at 4.5:1 (WCAG 2),
// else near black, so that a badge keeps its category's colour whatever that is.
inline QColor text_on_fill(const QColor& fill) {
    const double white_contrast = 1.05 / (relative_luminance(fill) + 0.05);
    return white_contrast >= 4.5 ? ON_FILL_TEXT : ON_LIGHT_FILL_TEXT;
}

// A disabled control's colour: `colour` faded towards the sidebar it stands on, as the toolkit
// dims a disabled button, so that it no longer reads as one that acts.
inline QColor dimmed(const QColor& colour, const QColor& background) {
    constexpr double KEPT = 0.4;
    const auto mix = [](int from, int to) { return static_cast<int>(from * KEPT + to * (1 - KEPT) + 0.5); };
    return {mix(colour.red(), background.red()), mix(colour.green(), background.green()),
            mix(colour.blue(), background.blue())};
}
inline ColourPair dimmed(const ColourPair& colour) {
    return {dimmed(colour.light, PANEL.light), dimmed(colour.dark, PANEL.dark)};
}

} // namespace vazere::colours
