// The sidebar: branding, scope and mode controls, the action block, appearance and the logs switch.

#include "sidebar.h"

#include "action_block.h"
#include "appearance.h"
#include "controls.h"
#include "drop_down_menu.h"
#include "fonts.h"
#include "grid_cell.h"
#include "style.h"
#include "toggle_switch.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

namespace vazere {

Sidebar::Sidebar(const std::optional<QPixmap>& logo, QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("sidebar"));
    setFixedWidth(210);

    auto* grid = tight_layout<QGridLayout>(this);
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(9, 1);

    build_branding(grid, logo);
    build_scope(grid);
    build_mode(grid);
    actions_ = new ActionBlock;
    place_elastic(grid, actions_, 10, 0, {20, 20, 20, 20});
    build_appearance_control(grid);
    build_logs_switch(grid);
}

void Sidebar::show_scope(ScanScope scope) {
    const std::pair<ScanScope, QPushButton*> buttons[] = {
        {ScanScope::home, home_}, {ScanScope::system, system_}, {ScanScope::custom, custom_folder_}};
    for (const auto& [shown, button] : buttons) {
        if (shown == scope) {
            button->setChecked(true); // the group unchecks the others
        }
    }
}

void Sidebar::show_activity(Activity activity) {
    const bool idle = activity == Activity::idle;
    const QString why_not = activity == Activity::scanning ? tr("Stop the scan to change this")
                                                           : tr("Stop the cleaning to change this");
    if (idle_tooltips_.empty()) {
        // What each choice says while it can be made, for when it can be made again.
        for (QAbstractButton* choice :
             std::initializer_list<QAbstractButton*>{home_, system_, custom_folder_, ai_, npm_}) {
            idle_tooltips_.emplace_back(choice, choice->toolTip());
        }
    }
    for (const auto& [choice, tooltip] : idle_tooltips_) {
        choice->setEnabled(idle);
        choice->setToolTip(idle ? tooltip : why_not);
    }
    choose_folder_key_->setEnabled(idle);
}

bool Sidebar::eventFilter(QObject* watched, QEvent* event) {
    // Tab stops at the chosen scope; the arrow keys move among the scopes without choosing one, as
    // the group would, since Custom Folder opens a dialog: Space chooses.
    if (event->type() != QEvent::KeyPress) {
        return QFrame::eventFilter(watched, event);
    }
    const int key = static_cast<QKeyEvent*>(event)->key();
    const int step = key == Qt::Key_Up || key == Qt::Key_Left      ? -1
                     : key == Qt::Key_Down || key == Qt::Key_Right ? 1
                                                                   : 0;
    const std::array<QPushButton*, 3> scopes{home_, system_, custom_folder_};
    const auto at = std::find(scopes.begin(), scopes.end(), watched);
    if (step == 0 || at == scopes.end()) {
        return QFrame::eventFilter(watched, event);
    }
    const auto next = (at - scopes.begin() + step + 3) % 3;
    scopes[static_cast<std::size_t>(next)]->setFocus(step < 0 ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    return true;
}

std::vector<QWidget*> Sidebar::focus_chain() const {
    // Of the scope buttons and of the two mode buttons Tab stops at the checked one; the arrow
    // keys move among them.
    std::vector<QWidget*> chain{home_, system_, custom_folder_, ai_, npm_};
    for (QWidget* action : actions_->focus_chain()) {
        chain.push_back(action);
    }
    chain.insert(chain.end(), {appearance_menu_, logs_switch_});
    return chain;
}

void Sidebar::build_branding(QGridLayout* sidebar_grid, const std::optional<QPixmap>& logo) {
    auto* branding = new QWidget;
    auto* stack = tight_layout<QVBoxLayout>(branding);
    if (logo) {
        auto* logo_label = new QLabel;
        logo_label->setObjectName(QStringLiteral("logo_label"));
        logo_label->setPixmap(*logo);
        logo_label->setFixedSize(42, 42);
        stack->addWidget(logo_label, 0, Qt::AlignHCenter);
        stack->addSpacing(8);
    }
    QLabel* brand_title =
        make_label(QStringLiteral("Vazere Cleaner"), pixel_font(19, true), Qt::AlignHCenter);
    brand_title->setObjectName(QStringLiteral("brand_title"));
    stack->addWidget(brand_title);
    stack->addSpacing(2);
    QLabel* brand_version =
        make_label(u'v' + QStringLiteral(VAZERE_VERSION), pixel_font(11, false, true), Qt::AlignHCenter);
    brand_version->setObjectName(QStringLiteral("brand_version"));
    stack->addWidget(brand_version);
    place_elastic(sidebar_grid, branding, 0, 0, {20, 15, 20, 15});
}

void Sidebar::build_scope(QGridLayout* sidebar_grid) {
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
    home_ = scope_button(tr("Home"), "home_btn", tr("Scans your home folder"), 2);
    system_ = scope_button(tr("Full System"), "system_btn", tr("Scans the whole file system from /"), 3);
    custom_folder_ =
        scope_button(tr("Custom Folder"), "custom_folder_btn", tr("Chooses a folder to scan (Ctrl+O)"), 4);
    auto* scopes = new QButtonGroup(this);
    for (QPushButton* button : {home_, system_, custom_folder_}) {
        scopes->addButton(button);
        button->installEventFilter(this);
    }
    home_->setToolTip(tr("Scan your home folder"));
    system_->setToolTip(tr("Scan the whole file system"));
    custom_folder_->setToolTip(tr("Custom folder (Ctrl+O)"));
    connect(home_, &QPushButton::clicked, this, [this] { Q_EMIT scope_chosen(ScanScope::home); });
    connect(system_, &QPushButton::clicked, this, [this] { Q_EMIT scope_chosen(ScanScope::system); });
    // Queued: the dialog waits for a person, and the press (a screen reader's above all) returns
    // before it opens.
    connect(custom_folder_, &QPushButton::clicked, this, &Sidebar::custom_folder_requested,
            Qt::QueuedConnection);
    choose_folder_key_ = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_O), this);
    connect(choose_folder_key_, &QShortcut::activated, this, &Sidebar::custom_folder_requested,
            Qt::QueuedConnection);
    show_scope(ScanScope::home);
}

void Sidebar::build_mode(QGridLayout* sidebar_grid) {
    place_elastic(sidebar_grid, make_label(tr("Scan Mode:"), pixel_font(12, true)), 5, 0, {20, 14, 20, 4});
    auto* group = new QButtonGroup(this);
    const auto mode_button = [&](const QString& text, const char* object_name, ScanMode value) {
        auto* radio = new QRadioButton(text);
        radio->setObjectName(QLatin1String(object_name));
        radio->setAccessibleName(tr("Scan mode: %1").arg(text));
        radio->setProperty("focus_radius", 11); // the ring rounds the indicator at its left end
        radio->setFont(pixel_font(12));
        radio->setCursor(Qt::PointingHandCursor);
        radio->setChecked(mode_ == value);
        group->addButton(radio);
        // A click on the mode already selected empties the header's count too, as any selection does.
        connect(radio, &QRadioButton::clicked, this, [this, value] {
            mode_ = value;
            Q_EMIT mode_chosen(value);
        });
        // A screen reader selects through the button's toggle action, which sends no click.
        connect(radio, &QRadioButton::toggled, this, [this, value](bool checked) {
            if (checked && mode_ != value) {
                mode_ = value;
                Q_EMIT mode_chosen(value);
            }
        });
        return radio;
    };
    ai_ = mode_button(tr("AI Tools"), "ai_radio", ScanMode::ai);
    npm_ = mode_button(tr("NPM Modules"), "npm_radio", ScanMode::npm);
    ai_->setToolTip(tr("Look for the folders of AI assistants"));
    npm_->setToolTip(tr("Look for node_modules folders"));
    place_elastic(sidebar_grid, ai_, 6, 0, {24, 2, 24, 2}, Qt::AlignLeft);
    place_elastic(sidebar_grid, npm_, 7, 0, {24, 2, 24, 4}, Qt::AlignLeft);
}

void Sidebar::build_appearance_control(QGridLayout* sidebar_grid) {
    // The label and the menu share one cell (the label's 2 below it inside): a screen reader reads
    // the menu as the choice it shows and takes its label from a sibling label whose buddy it is.
    // Orca 43 finds no value in a Qt drop-down, so the label's accessible name carries it.
    auto* control = new QWidget;
    auto* stack = tight_layout<QVBoxLayout>(control);
    QLabel* label = make_label(tr("Appearance:"), pixel_font(10));
    stack->addWidget(label);
    stack->addSpacing(2);
    appearance_menu_ = new DropDownMenu;
    appearance_menu_->setObjectName(QStringLiteral("app_menu"));
    label->setBuddy(appearance_menu_);
    appearance_menu_->setFont(pixel_font(10));
    appearance_menu_->setFixedHeight(24);
    appearance_menu_->setCursor(Qt::PointingHandCursor);
    // The standard delegate draws the list's items by the style sheet, unlike the menu-like default.
    appearance_menu_->setItemDelegate(new QStyledItemDelegate(appearance_menu_));
    // The item's data names the mode, so that a translated label still chooses it.
    appearance_menu_->addItem(tr("Dark"), static_cast<int>(AppearanceMode::Dark));
    appearance_menu_->addItem(tr("Light"), static_cast<int>(AppearanceMode::Light));
    appearance_menu_->addItem(tr("System"), static_cast<int>(AppearanceMode::System));
    appearance_menu_->setCurrentIndex(
        appearance_menu_->findData(static_cast<int>(Appearance::instance().mode())));
    const auto name_label = [this, label] {
        label->setAccessibleName(tr("Appearance: %1").arg(appearance_menu_->currentText()));
    };
    name_label();
    connect(appearance_menu_, &QComboBox::currentIndexChanged, label, name_label);
    // Changed by the arrow keys on the closed menu, the value is told by no event Orca 43 speaks
    // for a drop-down (an open list's items it speaks as they get the focus).
    connect(appearance_menu_, &QComboBox::currentIndexChanged, this, [this] {
        if (appearance_menu_->hasFocus() && !appearance_menu_->view()->isVisible()) {
            Q_EMIT announcement(appearance_menu_->currentText());
        }
    });
    connect(appearance_menu_, &QComboBox::textActivated, this, [this](const QString& shown) {
        const int index = appearance_menu_->findText(shown);
        if (index >= 0) {
            Appearance::instance().set_mode(
                static_cast<AppearanceMode>(appearance_menu_->itemData(index).toInt()));
        }
    });
    stack->addWidget(appearance_menu_);
    place_elastic(sidebar_grid, control, 11, 0, {20, 0, 20, 5});
}

void Sidebar::build_logs_switch(QGridLayout* sidebar_grid) {
    logs_switch_ = new ToggleSwitch(tr("Show Activity Logs"));
    logs_switch_->setObjectName(QStringLiteral("logs_switch"));
    logs_switch_->setAccessibleDescription(tr("Shows the activity log below the results"));
    logs_switch_->setFont(pixel_font(10));
    logs_switch_->setChecked(false);
    logs_switch_->setToolTip(tr("Show the activity log"));
    connect(logs_switch_, &ToggleSwitch::toggled, this, &Sidebar::logs_toggled);
    place_elastic(sidebar_grid, logs_switch_, 13, 0, {20, 10, 20, 10});
}

} // namespace vazere
