/*
 * Turns the colour table into the window's look: a palette for plain Qt drawing and a style sheet
 * for the named widgets. Each table entry holds one colour for dark and one for light, and both
 * outputs take one side by the dark flag. The style sheet is a template whose braced tokens are
 * replaced with the picked colour of the entry of the same name. restyle polishes one widget again
 * so that a changed dynamic property takes effect under the sheet.
 */
#include "style.h"

#include "colours.h"

#include <QApplication>
#include <QStyle>
#include <QWidget>

namespace vazere {

namespace {

using namespace colours;

// Pairs a token name, without its braces, with the dark and light colours that replace it. The
// name views a string literal of static storage, so the table holds no copies of the text.
struct NamedColour {
    QStringView name;
    ColourPair colours;
};

// Wraps a colour that is the same in both appearances into a pair, so that a one-colour constant
// can stand in the table beside real pairs and go through dimmed.
ColourPair single(const QColor& colour) {
    return {colour, colour};
}

// Tokens of the style sheet below, each standing for one entry of the colour table.
const NamedColour NAMED_COLOURS[] = {
    {u"PRIMARY_DISABLED", dimmed(single(PRIMARY))},
    {u"STOP_DISABLED", dimmed(single(STOP))},
    {u"CLEAN_SELECTED_DISABLED", dimmed(single(CLEAN_SELECTED))},
    {u"ON_FILL_DISABLED_TEXT", dimmed(BUTTON_TEXT)},
    {u"CLEAN_ALL_DISABLED_TEXT", dimmed(CLEAN_ALL_TEXT)},
    {u"BUTTON_BORDER_DISABLED", dimmed(BUTTON_BORDER)},
    {u"BUBBLE_DISABLED_TEXT", dimmed(BUBBLE_TEXT)},
    {u"BULK_DISABLED_TEXT", dimmed(BULK_TEXT)},
    {u"SCOPE_HOVER", SCOPE_HOVER},
    {u"RESULTS_PANEL", RESULTS_PANEL},
    {u"PRIMARY", single(PRIMARY)},
    {u"PRIMARY_HOVER", single(PRIMARY_HOVER)},
    {u"STOP_HOVER", single(STOP_HOVER)},
    {u"STOP", single(STOP)},
    {u"NPM", single(NPM)},
    {u"NEUTRAL_BORDER", single(NEUTRAL_BORDER)},
    {u"VERSION_TEXT", VERSION_TEXT},
    {u"ON_FILL_TEXT", single(ON_FILL_TEXT)},
    {u"HEADER_DESCRIPTION", HEADER_DESCRIPTION},
    {u"CLEAN_SELECTED_HOVER", single(CLEAN_SELECTED_HOVER)},
    {u"CLEAN_SELECTED", single(CLEAN_SELECTED)},
    {u"NAV_HOVER", NAV_HOVER},
    {u"BUBBLE_HOVER", BUBBLE_HOVER},
    {u"BUBBLE_TEXT", BUBBLE_TEXT},
    {u"BULK_HOVER", BULK_HOVER},
    {u"BULK_TEXT", BULK_TEXT},
    {u"CLEAN_ALL_TEXT", CLEAN_ALL_TEXT},
    {u"PANEL_BORDER", PANEL_BORDER},
    {u"PANEL", PANEL},
    {u"TEXT_BOX", TEXT_BOX},
    {u"DISABLED_TEXT", DISABLED_TEXT},
    {u"TEXT", TEXT},
    {u"BUTTON_HOVER", BUTTON_HOVER},
    {u"BUTTON_TEXT", BUTTON_TEXT},
    {u"BUTTON_BORDER", BUTTON_BORDER},
    {u"BUTTON", BUTTON},
    {u"MENU_ARROW", MENU_ARROW},
    {u"DROPDOWN_HOVER", DROPDOWN_HOVER},
    {u"DROPDOWN", DROPDOWN},
    {u"SWITCH_TRACK", SWITCH_TRACK},
    {u"SWITCH_KNOB_HOVER", SWITCH_KNOB_HOVER},
    {u"SWITCH_KNOB", SWITCH_KNOB},
    {u"SCROLLBAR_HOVER", SCROLLBAR_HOVER},
    {u"SCROLLBAR", SCROLLBAR},
    {u"SELECTION", SELECTION},
};

// Widgets are found by object name, and by the dynamic properties "scope", "bubble" (kinds of
// button; a bubble that names the list's state is a label), "look" (the section header's mode) and
// "border_width" (the tips bubble).
constexpr QStringView STYLE_SHEET_TEMPLATE = uR"(
QPushButton, QRadioButton, QComboBox { outline: none; } /* the focus ring is drawn around them instead */
QFrame#sidebar { background: {PANEL}; border: none; }
QLabel#brand_version { color: {VERSION_TEXT}; }

QPushButton[scope="true"] {
    background: transparent; color: {TEXT}; border: 1px solid {BUTTON_BORDER}; border-radius: 6px;
    text-align: left; padding: 0px 8px;
}
QPushButton[scope="true"]:hover { background: {SCOPE_HOVER}; }
QPushButton[scope="true"]:checked { background: {PRIMARY}; color: {ON_FILL_TEXT}; border: none; padding: 0px 9px; }
QPushButton[scope="true"]:checked:hover { background: {BUTTON_HOVER}; }

QRadioButton { spacing: 6px; }
QRadioButton::indicator { width: 16px; height: 16px; border-radius: 11px; border: 3px solid {PRIMARY}; background: transparent; }
QRadioButton::indicator:checked { width: 10px; height: 10px; border-width: 6px; }
QRadioButton#npm_radio::indicator { border-color: {NPM}; }

QPushButton#run_scan_button, QPushButton#stop_scan_button, QPushButton#clean_selected_button {
    color: {BUTTON_TEXT}; border: none;
}
QPushButton#run_scan_button { background: {PRIMARY}; border-radius: 18px; }
QPushButton#run_scan_button:hover { background: {PRIMARY_HOVER}; }
QPushButton#stop_scan_button { background: {STOP}; border-radius: 18px; }
QPushButton#stop_scan_button:hover { background: {STOP_HOVER}; }
QPushButton#clean_selected_button { background: {CLEAN_SELECTED}; border-radius: 6px; }
QPushButton#clean_selected_button:hover { background: {CLEAN_SELECTED_HOVER}; }
QPushButton#clean_all_button {
    background: transparent; color: {CLEAN_ALL_TEXT}; border: 1px solid {BUTTON_BORDER}; border-radius: 6px;
}
QPushButton#clean_all_button:hover { background: {BULK_HOVER}; }
QPushButton#run_scan_button:disabled { background: {PRIMARY_DISABLED}; }
QPushButton#stop_scan_button:disabled { background: {STOP_DISABLED}; }
QPushButton#clean_selected_button:disabled { background: {CLEAN_SELECTED_DISABLED}; }
QPushButton#run_scan_button:disabled, QPushButton#stop_scan_button:disabled,
QPushButton#clean_selected_button:disabled { color: {ON_FILL_DISABLED_TEXT}; }
QPushButton#clean_all_button:disabled { color: {CLEAN_ALL_DISABLED_TEXT}; border-color: {BUTTON_BORDER_DISABLED}; }

QComboBox#app_menu {
    background: {BUTTON}; color: {BUTTON_TEXT}; border: none; border-radius: 6px; padding: 0px 8px;
    qproperty-arrow_colour: {BUTTON_TEXT};
}
QComboBox#app_menu:hover { background: {BUTTON_HOVER}; }
QComboBox#app_menu::drop-down {
    width: 24px; border: none; background: {MENU_ARROW};
    border-top-right-radius: 6px; border-bottom-right-radius: 6px;
}
QComboBox#app_menu::down-arrow { image: none; width: 0px; height: 0px; border: none; }
QComboBox#app_menu QAbstractItemView { background: {DROPDOWN}; border: none; outline: none; padding: 2px 0px; }
QComboBox#app_menu QAbstractItemView::item { color: {TEXT}; min-height: 24px; padding-left: 6px; border: none; }
QComboBox#app_menu QAbstractItemView::item:selected { background: {DROPDOWN_HOVER}; color: {TEXT}; }

QMenu#results_line_menu { background: {DROPDOWN}; color: {TEXT}; border: 1px solid {PANEL_BORDER}; padding: 3px 0px; }
QMenu#results_line_menu::item { background: transparent; padding: 5px 24px 5px 14px; }
QMenu#results_line_menu::item:selected { background: {DROPDOWN_HOVER}; color: {TEXT}; }

#logs_switch {
    color: {TEXT}; qproperty-track_colour: {SWITCH_TRACK}; qproperty-progress_colour: {BUTTON};
    qproperty-knob_colour: {SWITCH_KNOB}; qproperty-knob_hover_colour: {SWITCH_KNOB_HOVER};
}

QFrame#info_bubble { background: {PANEL}; border: 1px solid {PANEL_BORDER}; border-radius: 14px; }
QFrame#info_bubble[border_width="3"] { border-width: 3px; }
QPushButton#info_previous, QPushButton#info_next {
    background: transparent; color: {TEXT}; border: none; border-radius: 6px;
}
QPushButton#info_previous:hover, QPushButton#info_next:hover { background: {NAV_HOVER}; }

/* A bubble draws its label in its palette, which the style sheet sets when it polishes the bubble:
   the checked property, unlike the :checked state, applies there (the bubble is polished again as
   its check changes). */
QPushButton[bubble="true"] {
    background: transparent; color: {BUBBLE_TEXT}; border: 1px solid {NEUTRAL_BORDER}; border-radius: 14px;
}
QPushButton[bubble="true"][checked="true"] { background: {PRIMARY}; color: {ON_FILL_TEXT}; border: none; }
QPushButton[bubble="true"]:hover { background: {BUBBLE_HOVER}; }
QPushButton[bubble="true"][checked="true"]:hover { background: {PRIMARY}; }
QPushButton#check_all_button, QPushButton#check_none_button {
    background: transparent; color: {BULK_TEXT}; border: 1px solid {NEUTRAL_BORDER}; border-radius: 8px;
}
QPushButton#check_all_button:hover, QPushButton#check_none_button:hover { background: {BULK_HOVER}; }
QPushButton[bubble="true"]:disabled { color: {BUBBLE_DISABLED_TEXT}; }
QPushButton[bubble="true"][checked="true"]:disabled {
    background: {PRIMARY_DISABLED}; color: {ON_FILL_DISABLED_TEXT};
}
QPushButton#check_all_button:disabled, QPushButton#check_none_button:disabled { color: {BULK_DISABLED_TEXT}; }
QLabel[bubble="true"] { background: {PRIMARY}; color: {ON_FILL_TEXT}; border: none; border-radius: 14px; }
QLabel[bubble="true"]:disabled { background: {PRIMARY_DISABLED}; color: {ON_FILL_DISABLED_TEXT}; }

QProgressBar#progress_bar { background: {SWITCH_TRACK}; border: none; border-radius: 5px; }
QProgressBar#progress_bar::chunk { background: {PRIMARY}; border-radius: 5px; }

QFrame#scan_header_frame { background: {PRIMARY}; border: none; border-radius: 8px; }
QFrame#scan_header_frame[look="npm"] { background: {NPM}; }
QLabel#scan_header_title, QLabel#scan_header_count { color: {ON_FILL_TEXT}; }
QLabel#scan_header_desc { color: {HEADER_DESCRIPTION}; }

QFrame#results_frame { background: {RESULTS_PANEL}; border: none; border-radius: 6px; }
QTreeView#results_view { background: {RESULTS_PANEL}; border: none; }

QPlainTextEdit#log_textbox {
    background: {TEXT_BOX}; color: {TEXT}; border: none; border-radius: 6px; padding: 2px;
    selection-background-color: {SELECTION}; selection-color: {ON_FILL_TEXT};
}

QScrollBar:vertical { background: transparent; width: 12px; margin: 0px; }
QScrollBar:horizontal { background: transparent; height: 12px; margin: 0px; }
QScrollBar::handle { background: {SCROLLBAR}; border-radius: 4px; margin: 2px; }
QScrollBar::handle:hover { background: {SCROLLBAR_HOVER}; }
QScrollBar::handle:vertical { min-height: 24px; }
QScrollBar::handle:horizontal { min-width: 24px; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; }
QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }
)";

} // namespace

// Builds the palette from one side of the table. The two-colour constructor seeds the button and
// window colours and derives the rest of the shades from them; each role named below is then set
// over what it derived.
QPalette application_palette(bool dark) {
    const auto pick = [dark](const ColourPair& pair) { return pair.pick(dark); };
    QPalette palette(pick(PANEL), pick(WINDOW));
    palette.setColor(QPalette::Window, pick(WINDOW));
    palette.setColor(QPalette::WindowText, pick(TEXT));
    palette.setColor(QPalette::Base, pick(TEXT_BOX));
    palette.setColor(QPalette::AlternateBase, pick(PANEL));
    palette.setColor(QPalette::Text, pick(TEXT));
    palette.setColor(QPalette::Button, pick(PANEL));
    palette.setColor(QPalette::ButtonText, pick(TEXT));
    // ON_FILL_TEXT goes in as it is for both appearances, since it is a single colour and not a
    // pair.
    palette.setColor(QPalette::BrightText, ON_FILL_TEXT);
    palette.setColor(QPalette::Highlight, pick(SELECTION));
    palette.setColor(QPalette::HighlightedText, ON_FILL_TEXT);
    palette.setColor(QPalette::ToolTipBase, pick(PANEL));
    palette.setColor(QPalette::ToolTipText, pick(TEXT));
    palette.setColor(QPalette::PlaceholderText, pick(PLACEHOLDER_TEXT));
    palette.setColor(QPalette::Link, pick(FOCUS_RING));
    // These calls set only the Disabled group. They must follow the setColor calls above, which
    // write every colour group at once and would otherwise overwrite the disabled text colour.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, pick(DISABLED_TEXT));
    }
    return palette;
}

// Gives the style sheet for one appearance by copying the template and replacing tokens entry by
// entry. Calling it again with the other flag gives the other appearance's sheet, which can then
// be applied when the appearance changes.
QString window_style_sheet(bool dark) {
    QString sheet = STYLE_SHEET_TEMPLATE.toString();
    // Each token is matched with both braces, so {PRIMARY} never matches inside
    // {PRIMARY_DISABLED}, and the table's order does not change the result. A token in the
    // template with no table entry stays in the sheet as written.
    for (const NamedColour& entry : NAMED_COLOURS) {
        // For the entry named NPM the token is {NPM}. Every place it appears is replaced, for
        // example both the npm radio's indicator border and the header's npm background.
        const QString token = u'{' + entry.name.toString() + u'}';
        // name() writes the colour as #rrggbb, so any alpha in a table colour does not reach the
        // sheet. A single entry gives the same text for both flags; only true pairs differ between
        // the two sheets.
        sheet.replace(token, entry.colours.pick(dark).name());
    }
    return sheet;
}

// The style sheet does not watch dynamic properties such as look, scope or bubble, so a widget
// whose property changed is unpolished and polished again to match its selectors anew; update then
// repaints it with the new rules.
void restyle(QWidget* widget) {
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

} // namespace vazere
