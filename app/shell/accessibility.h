#pragma once

#include <QAccessibleWidget>

class QPushButton;

namespace vazere {

// A checkable push button, one choice of an exclusive group: the scope buttons and the filter
// bubbles. The toolkit tells its check, but as a push button's, which Orca 43 does not speak; read
// as a radio button, the check is spoken as "selected" or "not selected", as the choice it is.
class ChoiceAccessible : public QAccessibleWidget {
public:
    explicit ChoiceAccessible(QPushButton* button);

    QString text(QAccessible::Text kind) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& action) override;

private:
    QPushButton* button() const;
};

// Gives ChoiceAccessible to every checkable push button. The interface is chosen once, at the
// first question about the button, which may come as soon as its text is set: make the button
// checkable before giving it its text.
QAccessibleInterface* choice_accessible_factory(const QString& class_name, QObject* object);

// Installs the interfaces above and the announcer's, the first time it is called (the results list
// installs its own). Call it before the first widget is made: Qt may ask for a widget's interface
// while making it, and keeps the first answer.
void install_accessible_interfaces();

} // namespace vazere
