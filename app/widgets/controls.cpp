#include "controls.h"

#include <QLabel>
#include <QPushButton>

namespace vazere {

QLabel* make_label(const QString& text, const QFont& font, Qt::Alignment alignment) {
    auto* label = new QLabel(text);
    label->setFont(font);
    label->setAlignment(alignment | Qt::AlignVCenter);
    return label;
}

QPushButton* make_button(const QString& text, const char* object_name, const QString& name,
                         const QString& description, bool choice, QPushButton* button) {
    if (button == nullptr) {
        button = choice ? new ChoiceButton : new QPushButton;
    }
    if (choice) {
        // Before the text, whose change notice may already make the accessible interface, which
        // is chosen by whether the button is checkable.
        button->setCheckable(true);
    }
    button->setText(text);
    button->setObjectName(QLatin1String(object_name));
    button->setAccessibleName(name);
    button->setAccessibleDescription(description);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace vazere
