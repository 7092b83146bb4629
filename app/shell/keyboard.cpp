// Keyboard use of the window: the tab order, Enter on the focused control and the focus ring.

#include "activity_log.h"
#include "appearance.h"
#include "filter_bar.h"
#include "focus_ring.h"
#include "results_area.h"
#include "results_view.h"
#include "tips_carousel.h"
#include "vazere_cleaner_app.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace vazere {

void VazereCleanerApp::connect_keyboard() {
    focus_ring_ = new FocusRing(this);
    Appearance& appearance = Appearance::instance();
    focus_ring_->set_dark(appearance.dark());
    connect(&appearance, &Appearance::changed, focus_ring_, &FocusRing::set_dark);
    update_tab_order();
}

void VazereCleanerApp::update_tab_order() {
    std::vector<QWidget*> order = sidebar_->focus_chain();
    for (const std::vector<QWidget*>& chain : {tips_->focus_chain(), filter_bar_->focus_chain()}) {
        order.insert(order.end(), chain.begin(), chain.end());
    }
    order.insert(order.end(), {results_->view(), log_});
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
