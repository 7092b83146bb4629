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

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        calls.push_back(message);
        if (silent) {
            return true;
        }
        connection.send(error_name.isEmpty()
                            ? message.createReply(reply)
                            : message.createErrorReply(error_name, QStringLiteral("the stand-in refuses")));
        return true;
    }
    QString introspect(const QString&) const override { return {}; }
};

// A dbus-daemon for this test alone. Its configuration names no directories of services, so that
// no service installed on the machine is started on demand: a name nobody owns gets its error at once.
class PrivateBus {
public:
    PrivateBus() {
        const QString config = dir_.filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        if (!dir_.isValid() || !file.open(QIODevice::WriteOnly)) {
            return;
        }
        // Plain literals: moc, which reads this header too, loses its way in raw strings.
        const QString conf =
            QStringLiteral("<!DOCTYPE busconfig PUBLIC"
                           " \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                           "<busconfig>\n"
                           "  <type>session</type>\n"
                           "  <listen>unix:dir=%1</listen>\n"
                           "  <policy context=\"default\">\n"
                           "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                           "    <allow eavesdrop=\"true\"/>\n"
                           "    <allow own=\"*\"/>\n"
                           "  </policy>\n"
                           "</busconfig>\n");
        file.write(conf.arg(dir_.path()).toUtf8());
        file.close();
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                       QStringLiteral("--print-address")});
        if (daemon_.waitForStarted(5000) && daemon_.waitForReadyRead(5000)) {
            address_ = QString::fromUtf8(daemon_.readLine().trimmed());
        }
    }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;
    ~PrivateBus() {
        for (const QString& name : std::as_const(names_)) {
            QDBusConnection::disconnectFromBus(name);
        }
        daemon_.kill();
        daemon_.waitForFinished();
    }

    // False when dbus-daemon could not be started; errors() says why.
    bool started() const { return !address_.isEmpty(); }
    QString errors() {
        return daemon_.errorString() + u' ' + QString::fromUtf8(daemon_.readAllStandardError());
    }

    // A connection of this process to the bus, under `name`; several names make several clients.
    QDBusConnection connect(const QString& name) {
        names_ << name;
        return QDBusConnection::connectToBus(address_, name);
    }

    // Puts `object` on the bus as `path` of the service `service`, on a connection of its own.
    bool serve(const QString& service, const QString& path, StandInService* object) {
        QDBusConnection connection = connect(QStringLiteral("stand-in ") + service);
        return connection.isConnected() && connection.registerVirtualObject(path, object) &&
               connection.registerService(service);
    }

private:
    QTemporaryDir dir_;
    QProcess daemon_;
    QString address_;
    QStringList names_;
};

} // namespace vazere::test
