#pragma once

#include <QAccessibleWidget>

class QAbstractButton;
class QPushButton;

namespace vazere {

// A push button that stands for one choice of several, shown chosen by its "selected" property:
// the scope buttons and the filter bubbles. A screen reader meets a button that tells whether it
// is the chosen one (checkable, checked), since the fill alone says it only to the eye. A button
// whose "placeholder" property is true names a state of the list instead and does nothing, so it
// is met as text.
class ChoiceAccessible : public QAccessibleWidget {
public:
    explicit ChoiceAccessible(QPushButton* button);

    QAccessible::Role role() const override;
    QString text(QAccessible::Text kind) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& action) override;

private:
    QPushButton* button() const;
};

// Gives ChoiceAccessible to every push button with a "selected" property. The interface is chosen
// once, at the first question about the button, which may come as soon as its text is set: set the
// property before the text.
QAccessibleInterface* choice_accessible_factory(const QString& class_name, QObject* object);

// Installs the interface above, the first time it is called (the results list installs its own).
// Call it before the first widget is made: Qt may ask for a widget's interface while making it,
// and keeps the first answer.
void install_accessible_interfaces();

// Shows `button` chosen or not, and tells a screen reader when that changes.
void set_chosen(QAbstractButton* button, bool chosen);

} // namespace vazere
