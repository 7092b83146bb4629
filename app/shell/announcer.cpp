#include "announcer.h"

#include "results_accessible.h"

#include <QAccessibleWidget>

namespace vazere {

Announcer::Announcer(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("announcer"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Shown, or a screen reader would take it for nothing there; of no size, so not seen.
    setFixedSize(0, 0);
}

void Announcer::announce(const QString& line) {
    setAccessibleName(line);
    if (!accessible_notices_wanted()) {
        return;
    }
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    send_accessible_notice(shown);
}

QAccessibleInterface* announcer_accessible_factory(const QString& class_name, QObject* object) {
    if (class_name == QLatin1String("vazere::Announcer")) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Notification);
    }
    return nullptr;
}

} // namespace vazere
