#pragma once

#include <QFont>
#include <QString>

class QLabel;
class QPushButton;

namespace vazere {

QLabel* make_label(const QString& text, const QFont& font, Qt::Alignment alignment = Qt::AlignLeft);

// A push button; `name` and `description` are what a screen reader says of it. A `choice` is one
// of a set that shows which is chosen (see set_chosen). `button` is the button to set up, of a
// class of the caller's; a plain new one when none.
QPushButton* make_button(const QString& text, const char* object_name, const QString& name,
                         const QString& description, bool choice = false, QPushButton* button = nullptr);

} // namespace vazere
