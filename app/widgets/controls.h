#pragma once

#include <QFont>
#include <QPushButton>
#include <QString>

class QLabel;

namespace vazere {

// One choice of an exclusive group, checked when chosen. What is chosen is the window's to say
// (set it with setChecked): a click asks for the choice, and a choice that opens a dialog the user
// then cancels stays unchosen.
class ChoiceButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    // A click asks and leaves the check as it is; the group still unchecks the button it takes the
    // check from.
    void nextCheckState() override {
        if (isChecked()) {
            QPushButton::nextCheckState();
        }
    }
};

QLabel* make_label(const QString& text, const QFont& font, Qt::Alignment alignment = Qt::AlignLeft);

// A push button; `name` and `description` are what a screen reader says of it. A `choice` is a
// checkable ChoiceButton. `button` is the button to set up, of a class of the caller's; a new one
// when none.
QPushButton* make_button(const QString& text, const char* object_name, const QString& name,
                         const QString& description, bool choice = false, QPushButton* button = nullptr);

} // namespace vazere
