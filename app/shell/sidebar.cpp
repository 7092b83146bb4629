// The sidebar: branding, scope and mode controls, the action block, appearance and the logs switch.

#include "appearance.h"
#include "drop_down_menu.h"
#include "fonts.h"
#include "grid_cell.h"
#include "style.h"
#include "toggle_switch.h"
#include "vazere_cleaner_app.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace vazere {

namespace {

QLabel* make_label(const QString& text, const QFont& font, Qt::Alignment alignment = Qt::AlignLeft) {
    auto* label = new QLabel(text);
    label->setFont(font);
    label->setAlignment(alignment | Qt::AlignVCenter);
    return label;
}

// A push button; `name` and `description` are what a screen reader says of it.
QPushButton* make_button(const QString& text, const char* object_name, const QString& name,
                         const QString& description, bool choice = false) {
    auto* button = new QPushButton;
    if (choice) {
        // Before the text, whose change notice may already make the accessible interface that
        // this property chooses.
        button->setProperty("selected", false);
    }
    button->setText(text);
    button->setObjectName(QLatin1String(object_name));
    button->setAccessibleName(name);
    button->setAccessibleDescription(description);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

void VazereCleanerApp::build_sidebar(QGridLayout* window_grid) {
    sidebar = new QFrame;
    sidebar->setObjectName(QStringLiteral("sidebar"));
    sidebar->setFixedWidth(210);
    window_grid->addWidget(sidebar, 0, 0);

    auto* grid = tight_layout<QGridLayout>(sidebar);
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(9, 1);

    build_branding(grid);
    build_scope(grid);
    build_mode(grid);
    build_action_block(grid);
    build_appearance_control(grid);
    build_logs_switch(grid);
}

void VazereCleanerApp::build_branding(QGridLayout* sidebar_grid) {
    auto* branding = new QWidget;
    auto* stack = tight_layout<QVBoxLayout>(branding);
    if (logo_image) {
        logo_label = new QLabel;
        logo_label->setObjectName(QStringLiteral("logo_label"));
        logo_label->setPixmap(*logo_image);
        logo_label->setFixedSize(42, 42);
        stack->addWidget(logo_label, 0, Qt::AlignHCenter);
        stack->addSpacing(8);
    }
    brand_title = make_label(QStringLiteral("Vazere Cleaner"), pixel_font(19, true), Qt::AlignHCenter);
    brand_title->setObjectName(QStringLiteral("brand_title"));
    stack->addWidget(brand_title);
    stack->addSpacing(2);
    brand_version =
        make_label(u'v' + QStringLiteral(VAZERE_VERSION), pixel_font(11, false, true), Qt::AlignHCenter);
    brand_version->setObjectName(QStringLiteral("brand_version"));
    stack->addWidget(brand_version);
    place_elastic(sidebar_grid, branding, 0, 0, {20, 15, 20, 15});
}

void VazereCleanerApp::build_scope(QGridLayout* sidebar_grid) {
    place_elastic(sidebar_grid, make_label(tr("Scan Scope:"), pixel_font(12, true)), 1, 0, {20, 0, 20, 5});
    const auto scope_button = [&](const QString& text, const char* object_name, const QString& description,
                                  int row) {
        QPushButton* button =
            make_button(text, object_name, tr("Scan scope: %1").arg(text), description, true);
        button->setProperty("scope", true);
        button->setFixedHeight(28);
        place_elastic(sidebar_grid, button, row, 0, {20, 3, 20, 3});
        return button;
    };
    home_btn = scope_button(tr("Home"), "home_btn", tr("Scans your home folder"), 2);
    system_btn = scope_button(tr("Full System"), "system_btn", tr("Scans the whole file system from /"), 3);
    custom_folder_btn =
        scope_button(tr("Custom Folder"), "custom_folder_btn", tr("Chooses a folder to scan (Ctrl+O)"), 4);
    connect(home_btn, &QPushButton::clicked, this, [this] { set_location(QStringLiteral("Home")); });
    connect(system_btn, &QPushButton::clicked, this, [this] { set_location(QStringLiteral("System")); });
    // Queued: the dialog waits for a person, and the press (a screen reader's above all) returns
    // before it opens.
    connect(custom_folder_btn, &QPushButton::clicked, this, &VazereCleanerApp::select_custom_folder,
            Qt::QueuedConnection);
    auto* choose_folder = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_O), this);
    connect(choose_folder, &QShortcut::activated, this, &VazereCleanerApp::select_custom_folder,
            Qt::QueuedConnection);
    _highlight_loc_btn();
}

void VazereCleanerApp::build_mode(QGridLayout* sidebar_grid) {
    place_elastic(sidebar_grid, make_label(tr("Scan Mode:"), pixel_font(12, true)), 5, 0, {20, 14, 20, 4});
    scan_mode_var = QStringLiteral("ai");
    auto* group = new QButtonGroup(this);
    const auto mode_button = [&](const QString& text, const char* object_name, const QString& value) {
        auto* radio = new QRadioButton(text);
        radio->setObjectName(QLatin1String(object_name));
        radio->setAccessibleName(tr("Scan mode: %1").arg(text));
        radio->setProperty("focus_radius", 11); // the ring rounds the indicator at its left end
        radio->setFont(pixel_font(12));
        radio->setCursor(Qt::PointingHandCursor);
        radio->setChecked(scan_mode_var == value);
        group->addButton(radio);
        // A click on the mode already selected empties the header's count too, as any selection does.
        connect(radio, &QRadioButton::clicked, this, [this, value] {
            scan_mode_var = value;
            _update_mode_ui();
        });
        // A screen reader selects through the button's toggle action, which sends no click.
        connect(radio, &QRadioButton::toggled, this, [this, value](bool checked) {
            if (checked && scan_mode_var != value) {
                scan_mode_var = value;
                _update_mode_ui();
            }
        });
        return radio;
    };
    ai_radio = mode_button(tr("AI Tools"), "ai_radio", QStringLiteral("ai"));
    npm_radio = mode_button(tr("NPM Modules"), "npm_radio", QStringLiteral("npm"));
    place_elastic(sidebar_grid, ai_radio, 6, 0, {24, 2, 24, 2}, Qt::AlignLeft);
    place_elastic(sidebar_grid, npm_radio, 7, 0, {24, 2, 24, 4}, Qt::AlignLeft);
}

void VazereCleanerApp::build_action_block(QGridLayout* sidebar_grid) {
    auto* block = new QWidget;
    block->setObjectName(QStringLiteral("action_block"));
    auto* grid = tight_layout<QGridLayout>(block);
    grid->setColumnStretch(0, 1);

    // START SCAN and STOP share one cell; one of them is shown at a time.
    auto* scan_cell = new QWidget;
    auto* scan_stack = tight_layout<QVBoxLayout>(scan_cell);
    run_scan_button = make_button(tr("START SCAN"), "run_scan_button", tr("Start scan"),
                                  tr("Scans the chosen scope in the chosen mode (F5)"));
    // Its text turns into a spinner while it shows; its name stays.
    stop_scan_button =
        make_button(tr("STOP"), "stop_scan_button", tr("Stop scan"), tr("Stops the running scan (Esc)"));
    for (QPushButton* button : {run_scan_button, stop_scan_button}) {
        button->setProperty("focus_radius", 18);
        button->setFixedHeight(130);
        button->setFont(pixel_font(15, true));
        scan_stack->addWidget(button);
    }
    stop_scan_button->hide();
    place_elastic(grid, scan_cell, 0, 0, {0, 0, 0, 15});

    clean_selected_button = make_button(tr("Clean Selected"), "clean_selected_button", tr("Clean Selected"),
                                        tr("Removes the checked folders and entries from disk at once"));
    clean_selected_button->setFixedHeight(38);
    clean_selected_button->setFont(pixel_font(QApplication::font().pixelSize(), true));
    clean_selected_button->setEnabled(false);
    place_elastic(grid, clean_selected_button, 1, 0, {0, 4, 0, 4});

    clean_all_button =
        make_button(tr("Clean All (Visible)"), "clean_all_button", tr("Clean All (Visible)"),
                    tr("Removes every folder the selected filter shows, checked or not, from disk at once"));
    clean_all_button->setFixedHeight(30);
    clean_all_button->setEnabled(false);
    place_elastic(grid, clean_all_button, 2, 0, {0, 4, 0, 12});

    place_elastic(sidebar_grid, block, 10, 0, {20, 20, 20, 20});
}

void VazereCleanerApp::build_appearance_control(QGridLayout* sidebar_grid) {
    // The label and the menu share one cell (the label's 2 below it inside): a screen reader reads
    // the menu as the choice it shows and takes its label from a sibling label whose buddy it is.
    auto* control = new QWidget;
    auto* stack = tight_layout<QVBoxLayout>(control);
    QLabel* label = make_label(tr("Appearance:"), pixel_font(10));
    stack->addWidget(label);
    stack->addSpacing(2);
    app_menu = new DropDownMenu;
    app_menu->setObjectName(QStringLiteral("app_menu"));
    label->setBuddy(app_menu);
    app_menu->setFont(pixel_font(10));
    app_menu->setFixedHeight(24);
    app_menu->setCursor(Qt::PointingHandCursor);
    // The standard delegate draws the list's items by the style sheet, unlike the menu-like default.
    app_menu->setItemDelegate(new QStyledItemDelegate(app_menu));
    // The item's data names the mode, so that a translated label still chooses it.
    app_menu->addItem(tr("Dark"), static_cast<int>(AppearanceMode::Dark));
    app_menu->addItem(tr("Light"), static_cast<int>(AppearanceMode::Light));
    app_menu->addItem(tr("System"), static_cast<int>(AppearanceMode::System));
    app_menu->setCurrentIndex(app_menu->findData(static_cast<int>(Appearance::instance().mode())));
    connect(app_menu, &QComboBox::textActivated, this, [this](const QString& shown) {
        const int index = app_menu->findText(shown);
        if (index >= 0) {
            Appearance::instance().set_mode(static_cast<AppearanceMode>(app_menu->itemData(index).toInt()));
        }
    });
    stack->addWidget(app_menu);
    place_elastic(sidebar_grid, control, 11, 0, {20, 0, 20, 5});
}

void VazereCleanerApp::build_logs_switch(QGridLayout* sidebar_grid) {
    show_logs_var = false;
    logs_switch = new ToggleSwitch(tr("Show Activity Logs"));
    logs_switch->setObjectName(QStringLiteral("logs_switch"));
    logs_switch->setAccessibleDescription(tr("Shows the activity log below the results"));
    logs_switch->setFont(pixel_font(10));
    logs_switch->setChecked(show_logs_var);
    connect(logs_switch, &ToggleSwitch::toggled, this, [this](bool on) {
        show_logs_var = on;
        toggle_logs();
    });
    place_elastic(sidebar_grid, logs_switch, 13, 0, {20, 10, 20, 10});
}

} // namespace vazere
