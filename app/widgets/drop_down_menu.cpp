/*
 * Paints the combo box as its style does, then fills a small triangle over the style's arrow area
 * in the colour held by the arrow_colour property.
 */
#include "drop_down_menu.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionComboBox>

namespace vazere {

void DropDownMenu::paintEvent(QPaintEvent* event) {
    QComboBox::paintEvent(event);

    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QRectF arrow_area =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this);
    const QPointF centre = arrow_area.center();
    QPainterPath arrow;
    // The triangle is 9 pixels wide and points down, its base 2 above the arrow area's centre and
    // its tip 3 below.
    arrow.moveTo(centre.x() - 4.5, centre.y() - 2.0);
    arrow.lineTo(centre.x() + 4.5, centre.y() - 2.0);
    arrow.lineTo(centre.x(), centre.y() + 3.0);
    arrow.closeSubpath();

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(arrow, arrow_colour_);
}

} // namespace vazere
