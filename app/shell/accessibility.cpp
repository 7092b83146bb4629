#include "accessibility.h"

#include "results_accessible.h"
#include "style.h"

#include <QPushButton>

namespace vazere {

namespace {

bool is_placeholder(const QWidget* widget) {
    return widget->property("placeholder").toBool();
}

} // namespace

ChoiceAccessible::ChoiceAccessible(QPushButton* button) : QAccessibleWidget(button, QAccessible::Button) {}

QPushButton* ChoiceAccessible::button() const {
    return static_cast<QPushButton*>(widget());
}

QAccessible::Role ChoiceAccessible::role() const {
    return is_placeholder(button()) ? QAccessible::StaticText : QAccessible::Button;
}

QString ChoiceAccessible::text(QAccessible::Text kind) const {
    if (kind == QAccessible::Name && button()->accessibleName().isEmpty()) {
        return button()->text();
    }
    return QAccessibleWidget::text(kind);
}

QAccessible::State ChoiceAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    if (!is_placeholder(button())) {
        state.checkable = true;
        state.checked = button()->property("selected").toBool();
        state.pressed = button()->isDown();
    }
    return state;
}

QStringList ChoiceAccessible::actionNames() const {
    QStringList names = QAccessibleWidget::actionNames();
    if (!is_placeholder(button()) && button()->isEnabled()) {
        names.prepend(pressAction());
    }
    return names;
}

void ChoiceAccessible::doAction(const QString& action) {
    if (action == pressAction() && actionNames().contains(action)) {
        button()->click();
        return;
    }
    QAccessibleWidget::doAction(action);
}

QAccessibleInterface* choice_accessible_factory(const QString& class_name, QObject* object) {
    if (class_name == QLatin1String("QPushButton") && object->property("selected").isValid()) {
        return new ChoiceAccessible(static_cast<QPushButton*>(object));
    }
    return nullptr;
}

void install_accessible_interfaces() {
    static const bool installed = [] {
        QAccessible::installFactory(choice_accessible_factory);
        return true;
    }();
    Q_UNUSED(installed);
}

void set_chosen(QAbstractButton* button, bool chosen) {
    if (button->property("selected").toBool() == chosen) {
        return;
    }
    button->setProperty("selected", chosen);
    restyle(button);
    if (is_placeholder(button)) {
        return; // read as text, it has no check to tell
    }
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(button, changed);
    send_accessible_notice(event);
}

} // namespace vazere
