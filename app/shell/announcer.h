#pragma once

#include <QString>
#include <QWidget>

namespace vazere {

// Says a line to a screen reader without moving the focus: the end of a scan or a cleaning, a
// change of the selection. Qt 6.4 has no announcement event, and Orca speaks no label whose text
// changes unless it has the focus; it does speak a notification as it is shown. The announcer is
// such a notification: a widget of no size, named by the line, that tells it is shown again with
// each line. Nothing is drawn.
class Announcer : public QWidget {
    Q_OBJECT

public:
    explicit Announcer(QWidget* parent);

    // Speaks `line`, also when it is the line spoken last. Nothing without a screen reader.
    void announce(const QString& line);
    // The line spoken last.
    QString line() const { return accessibleName(); }
};

// The announcer's interface: a notification whose name is its line.
QAccessibleInterface* announcer_accessible_factory(const QString& class_name, QObject* object);

} // namespace vazere
