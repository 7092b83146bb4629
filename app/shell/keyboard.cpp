// Keyboard use of the window: the tab order, Enter on the focused control and the focus ring.

#include "appearance.h"
#include "focus_ring.h"
#include "results_view.h"
#include "toggle_switch.h"
#include "vazere_cleaner_app.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace vazere {

void VazereCleanerApp::connect_keyboard() {
    focus_ring = new FocusRing(this);
    Appearance& appearance = Appearance::instance();
    focus_ring->set_dark(appearance.dark());
    connect(&appearance, &Appearance::changed, focus_ring, &FocusRing::set_dark);
    update_tab_order();
}

void VazereCleanerApp::update_tab_order() {
    // The sidebar top to bottom, then the main area top to bottom. Of the two mode buttons Tab
    // stops at the checked one; the arrow keys move between them.
    std::vector<QWidget*> order{home_btn,         system_btn,      custom_folder_btn, ai_radio,
                                npm_radio,        run_scan_button, stop_scan_button,  clean_selected_button,
                                clean_all_button, app_menu,        logs_switch,       info_previous,
                                info_next};
    for (const auto& [label, bubble] : filter_buttons) {
        order.push_back(bubble);
    }
    order.insert(order.end(), {check_none_button, check_all_button, results_view, log_textbox});
    for (std::size_t i = 1; i < order.size(); ++i) {
        QWidget::setTabOrder(order[i - 1], order[i]);
    }
}

void VazereCleanerApp::keyPressEvent(QKeyEvent* event) {
    // Enter and Return do on a focused control what Space does; push buttons outside a dialog
    // leave them to the window. A held key acts once: its repeats could clean again.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        QWidget* focused = focusWidget();
        if (auto* button = qobject_cast<QAbstractButton*>(focused)) {
            if (!event->isAutoRepeat() && button->isEnabled() && button->isVisible()) {
                button->click();
            }
            event->accept();
            return;
        }
        if (auto* menu = qobject_cast<QComboBox*>(focused)) {
            if (!event->isAutoRepeat()) {
                menu->showPopup();
            }
            event->accept();
            return;
        }
    }
    QMainWindow::keyPressEvent(event);
}

} // namespace vazere
