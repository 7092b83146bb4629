#pragma once

#include <QColor>
#include <QComboBox>

namespace vazere {

// A drop-down menu that draws its own arrow, in a colour its style sheet sets, since a style
// sheet can only give the arrow as an image file.
class DropDownMenu : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(QColor arrow_colour MEMBER arrow_colour_)

public:
    using QComboBox::QComboBox;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor arrow_colour_;
};

} // namespace vazere
