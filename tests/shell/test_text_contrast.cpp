// Every text the window draws, against what it is drawn on, in both appearances: the pairs of the
// style sheet, the palette, the results list's painting, the log, the menus, the tooltips and the
// folder dialog, computed from the colour table. In Light each reaches 4.5:1 (WCAG 2, level AA);
// Dark keeps the colours it was designed with, and its few pairs below 4.5:1 are named here.
//
// Left out: texts of disabled controls, which WCAG 2's contrast rule exempts as inactive (their
// dimming is how they tell that they do not act), the list while a cleaning runs (drawn at half
// opacity, inactive too), and what is not text: the focus ring, check boxes, the expand mark, the
// switch and the drop-down's arrow.

#include "catalogue.h"
#include "colours.h"

#include <QTest>
#include <cmath>
#include <vector>

using namespace vazere;
using namespace vazere::colours;

namespace {

// WCAG 2's contrast ratio, 1 to 21, reckoned here rather than taken from the program.
double contrast(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& colour) {
        const auto linear = [](int channel) {
            const double value = channel / 255.0;
            return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(colour.red()) + 0.7152 * linear(colour.green()) +
               0.0722 * linear(colour.blue());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct TextPair {
    const char* what;
    ColourPair text;
    ColourPair ground;
};

ColourPair single(const QColor& colour) {
    return {colour, colour};
}

// Where each text is drawn; a transparent control stands on its panel's colour.
const std::vector<TextPair>& text_pairs() {
    static const std::vector<TextPair> pairs = {
        // The sidebar: branding, labels, scope buttons, mode radios, the switch's label.
        {"title, labels, radios and switch on the sidebar", TEXT, PANEL},
        {"version on the sidebar", VERSION_TEXT, PANEL},
        {"scope button pointed at", TEXT, SCOPE_HOVER},
        {"selected scope button", single(ON_FILL_TEXT), single(PRIMARY)},
        {"selected scope button pointed at", single(ON_FILL_TEXT), BUTTON_HOVER},
        {"START SCAN", BUTTON_TEXT, single(PRIMARY)},
        {"START SCAN pointed at", BUTTON_TEXT, single(PRIMARY_HOVER)},
        {"STOP", BUTTON_TEXT, single(STOP)},
        {"STOP pointed at", BUTTON_TEXT, single(STOP_HOVER)},
        {"Clean Selected", BUTTON_TEXT, single(CLEAN_SELECTED)},
        {"Clean Selected pointed at", BUTTON_TEXT, single(CLEAN_SELECTED_HOVER)},
        {"Clean All (Visible)", CLEAN_ALL_TEXT, PANEL},
        {"Clean All (Visible) pointed at", CLEAN_ALL_TEXT, BULK_HOVER},
        {"appearance drop-down", BUTTON_TEXT, BUTTON},
        {"appearance drop-down pointed at", BUTTON_TEXT, BUTTON_HOVER},
        {"appearance list", TEXT, DROPDOWN},
        {"appearance list, item pointed at", TEXT, DROPDOWN_HOVER},
        // The main area: tips, filters, progress, header, footer.
        {"tip and its dots in the tips bubble", TEXT, PANEL},
        {"tip arrow pointed at", TEXT, NAV_HOVER},
        {"Filters:, progress, footer on the window", TEXT, WINDOW},
        {"filter bubble", BUBBLE_TEXT, WINDOW},
        {"filter bubble pointed at", BUBBLE_TEXT, BUBBLE_HOVER},
        {"selected bubble and placeholder bubble", single(ON_FILL_TEXT), single(PRIMARY)},
        {"All and None", BULK_TEXT, WINDOW},
        {"All and None pointed at", BULK_TEXT, BULK_HOVER},
        {"header title and count, AI Tools", single(ON_FILL_TEXT), single(PRIMARY)},
        {"header title and count, NPM Modules", single(ON_FILL_TEXT), single(NPM)},
        {"header description, AI Tools", HEADER_DESCRIPTION, single(PRIMARY)},
        {"header description, NPM Modules", HEADER_DESCRIPTION, single(NPM)},
        // The results list.
        {"empty list's text", PLACEHOLDER_TEXT, RESULTS_PANEL},
        {"row path", TEXT, ROW_FILL},
        {"row size", SIZE, ROW_FILL},
        {"entry name and icon", TEXT, CHILDREN_FILL},
        {"entry size", SIZE, CHILDREN_FILL},
        {"note in a row's entries", NOTE_TEXT, CHILDREN_FILL},
        {"permission warning in a row's entries", SIZE, CHILDREN_FILL},
        {"line menu", TEXT, DROPDOWN},
        {"line menu, item pointed at", TEXT, DROPDOWN_HOVER},
        // The activity log, tooltips, and what the palette colours (the folder dialog).
        {"activity log and text fields", TEXT, TEXT_BOX},
        {"selected text", single(ON_FILL_TEXT), SELECTION},
        {"tooltip", TEXT, PANEL},
        {"dialog on the window", TEXT, WINDOW},
        {"dialog's buttons and headers", TEXT, PANEL},
        {"text field's placeholder", PLACEHOLDER_TEXT, TEXT_BOX},
    };
    return pairs;
}

// Dark's pairs below 4.5:1, kept as designed.
bool dark_keeps(const QString& what) {
    static const QStringList kept = {
        QStringLiteral("STOP"),
        QStringLiteral("Clean Selected"),
        QStringLiteral("Clean All (Visible) pointed at"),
        QStringLiteral("appearance drop-down"),
        QStringLiteral("header description, NPM Modules"),
        QStringLiteral("empty list's text"),
        QStringLiteral("text field's placeholder"),
    };
    return kept.contains(what);
}

} // namespace

class TestTextContrast : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void every_text_reads_data();
    void every_text_reads();
    void badges_keep_their_colours_data();
    void badges_keep_their_colours();
};

void TestTextContrast::every_text_reads_data() {
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("what");
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("ground");
    for (const bool dark : {false, true}) {
        for (const TextPair& pair : text_pairs()) {
            QTest::addRow("%s, %s", dark ? "dark" : "light", pair.what)
                << dark << QString::fromLatin1(pair.what) << pair.text.pick(dark) << pair.ground.pick(dark);
        }
    }
}

void TestTextContrast::every_text_reads() {
    QFETCH(bool, dark);
    QFETCH(QString, what);
    QFETCH(QColor, text);
    QFETCH(QColor, ground);
    const double ratio = contrast(text, ground);
    if (dark && dark_keeps(what)) {
        QEXPECT_FAIL("", "Dark keeps the colours it was designed with", Continue);
    }
    QVERIFY2(
        ratio >= 4.5,
        qPrintable(QStringLiteral("%1 on %2: %3:1").arg(text.name(), ground.name()).arg(ratio, 0, 'f', 2)));
}

void TestTextContrast::badges_keep_their_colours_data() {
    QTest::addColumn<QColor>("fill");
    for (const Category& category : CATEGORIES) {
        QTest::addRow("%s", category.name.c_str()) << QColor::fromRgb(category.badge_colour);
    }
    QTest::addRow("a name outside the catalogue") << NEUTRAL_BORDER;
}

// A badge's fill is its category's colour in both appearances; its text reads on it.
void TestTextContrast::badges_keep_their_colours() {
    QFETCH(QColor, fill);
    const QColor text = text_on_fill(fill);
    const double ratio = contrast(text, fill);
    QVERIFY2(
        ratio >= 4.5,
        qPrintable(QStringLiteral("%1 on %2: %3:1").arg(text.name(), fill.name()).arg(ratio, 0, 'f', 2)));
}

QTEST_APPLESS_MAIN(TestTextContrast)
#include "test_text_contrast.moc"
