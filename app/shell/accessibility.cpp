/*
 * Gives checkable push buttons a radio-button accessible interface, and installs that factory
 * together with the announcer's. The factory picks ChoiceAccessible only for a QPushButton that is
 * checkable. The interface takes the button's text as its name when no accessible name is set,
 * reports checked and pressed from the button, and offers the press action only while the button
 * is enabled.
 */
#include "accessibility.h"

#include "announcer.h"

#include <QPushButton>

namespace vazere {

ChoiceAccessible::ChoiceAccessible(QPushButton* button)
    : QAccessibleWidget(button, QAccessible::RadioButton) {}

QPushButton* ChoiceAccessible::button() const {
    return static_cast<QPushButton*>(widget());
}

QString ChoiceAccessible::text(QAccessible::Text kind) const {
    if (kind == QAccessible::Name && button()->accessibleName().isEmpty()) {
        return button()->text();
    }
    return QAccessibleWidget::text(kind);
}

QAccessible::State ChoiceAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.checkable = true;
    state.checked = button()->isChecked();
    state.pressed = button()->isDown();
    return state;
}

QStringList ChoiceAccessible::actionNames() const {
    QStringList names = QAccessibleWidget::actionNames();
    if (button()->isEnabled()) {
        names.prepend(pressAction());
    }
    return names;
}

void ChoiceAccessible::doAction(const QString& action) {
    // Checking actionNames() again keeps a disabled button from being clicked through the press
    // action.
    if (action == pressAction() && actionNames().contains(action)) {
        button()->click();
        return;
    }
    QAccessibleWidget::doAction(action);
}

QAccessibleInterface* choice_accessible_factory(const QString& class_name, QObject* object) {
    if (class_name == QLatin1String("QPushButton") && static_cast<QPushButton*>(object)->isCheckable()) {
        return new ChoiceAccessible(static_cast<QPushButton*>(object));
    }
    return nullptr;
}

void install_accessible_interfaces() {
    // A function-local static runs its initialiser once, so repeated calls install no factory
    // twice.
    static const bool installed = [] {
        QAccessible::installFactory(choice_accessible_factory);
        QAccessible::installFactory(announcer_accessible_factory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace vazere
