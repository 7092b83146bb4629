#pragma once

// A D-Bus of the test's own and stand-ins for the desktop's services on it: the program's calls
// reach only what the test put there, whatever session the tests run in.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>
#include <vector>

namespace vazere::test {

// A stand-in for one object of a desktop service: records every call and answers it with
// `reply`, or with the error `error_name` when one is set, or not at all when `silent`.
class StandInService : public QDBusVirtualObject {
public:
    std::vector<QDBusMessage> calls;
    QVariantList reply;
    QString error_name;
    bool silent = false;

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;
    QString introspect(const QString&) const override;
};

// A service the bus starts itself on the first message to `name`, as a desktop's session bus
// starts its portals: it runs `program` with `arguments`, which must then take the name.
struct ActivatableService {
    QString name;
    QString program;
    QStringList arguments;
};

// A dbus-daemon for this test alone. Its configuration names no directories of services of the
// machine, so that no service installed there is started on demand: a name nobody owns gets its
// error at once, unless it is one of `activatable`.
class PrivateBus {
public:
    explicit PrivateBus(const std::vector<ActivatableService>& activatable = {});
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;
    ~PrivateBus();

    // False when dbus-daemon could not be started; errors() says why.
    bool started() const { return !address_.isEmpty(); }
    QString errors();

    // A connection of this process to the bus, under `name`; several names make several clients.
    QDBusConnection connect(const QString& name);

    // Puts `object` on the bus as `path` of the service `service`, on a connection of its own.
    bool serve(const QString& service, const QString& path, StandInService* object);

private:
    QTemporaryDir dir_;
    QProcess daemon_;
    QString address_;
    QStringList names_;
};

} // namespace vazere::test
