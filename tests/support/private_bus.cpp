/*
 * Runs a private dbus-daemon from a configuration generated in a temporary directory and puts
 * StandInService objects on it. The constructor writes one .service file per activatable service,
 * then bus.conf, then starts the daemon and reads the address it prints; started() rests on that
 * address alone. connect() records each connection name so the destructor can disconnect them
 * before killing the daemon.
 */
#include "private_bus.h"

#include <QDir>

namespace vazere::test {

bool StandInService::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    calls.push_back(message);
    // A silent object still records the call but sends nothing, so the caller waits until its own
    // timeout.
    if (silent) {
        return true;
    }
    // An empty error_name means success, and the reply carries the values in `reply` as its
    // arguments.
    connection.send(error_name.isEmpty()
                        ? message.createReply(reply)
                        : message.createErrorReply(error_name, QStringLiteral("the stand-in refuses")));
    return true;
}

QString StandInService::introspect(const QString&) const {
    return {};
}

namespace {

// The bus splits Exec like a shell; single quotes keep each argument whole.
QString shell_quoted(QString argument) {
    // Each embedded single quote becomes '\'' (close, escaped quote, reopen), so it's becomes
    // 'it'\''s'.
    return u'\'' + argument.replace(u'\'', QLatin1String("'\\''")) + u'\'';
}

bool write_service_file(const QString& path, const ActivatableService& service) {
    QStringList exec{shell_quoted(service.program)};
    for (const QString& argument : service.arguments) {
        exec << shell_quoted(argument);
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(QStringLiteral("[D-BUS Service]\nName=%1\nExec=%2\n")
                                                             .arg(service.name, exec.join(u' '))
                                                             .toUtf8()) > 0;
}

} // namespace

PrivateBus::PrivateBus(const std::vector<ActivatableService>& activatable) {
    const QString config = dir_.filePath(QStringLiteral("bus.conf"));
    const QString services = dir_.filePath(QStringLiteral("services"));
    QFile file(config);
    // On any failure here the constructor returns with address_ still empty, so started() reports
    // false.
    if (!dir_.isValid() || !QDir().mkpath(services) || !file.open(QIODevice::WriteOnly)) {
        return;
    }
    for (const ActivatableService& service : activatable) {
        // A service file that cannot be written also returns early, before the daemon is ever
        // started.
        if (!write_service_file(services + u'/' + service.name + QLatin1String(".service"), service)) {
            return;
        }
    }
    const QString conf = QStringLiteral("<!DOCTYPE busconfig PUBLIC"
                                        " \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                                        " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                                        "<busconfig>\n"
                                        "  <type>session</type>\n"
                                        "  <listen>unix:dir=%1</listen>\n"
                                        "  <servicedir>%2</servicedir>\n"
                                        "  <policy context=\"default\">\n"
                                        "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                                        "    <allow eavesdrop=\"true\"/>\n"
                                        "    <allow own=\"*\"/>\n"
                                        "  </policy>\n"
                                        "</busconfig>\n");
    file.write(conf.arg(dir_.path(), services).toUtf8());
    file.close();
    daemon_.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                   QStringLiteral("--print-address")});
    // --print-address makes the daemon write its address as its first output line. If nothing
    // comes within 5 seconds, address_ stays empty.
    if (daemon_.waitForStarted(5000) && daemon_.waitForReadyRead(5000)) {
        address_ = QString::fromUtf8(daemon_.readLine().trimmed());
    }
}

PrivateBus::~PrivateBus() {
    for (const QString& name : std::as_const(names_)) {
        QDBusConnection::disconnectFromBus(name);
    }
    daemon_.kill();
    daemon_.waitForFinished();
}

QString PrivateBus::errors() {
    return daemon_.errorString() + u' ' + QString::fromUtf8(daemon_.readAllStandardError());
}

QDBusConnection PrivateBus::connect(const QString& name) {
    // The name is recorded even when connecting fails, so the destructor disconnects it as well.
    names_ << name;
    return QDBusConnection::connectToBus(address_, name);
}

bool PrivateBus::serve(const QString& service, const QString& path, StandInService* object) {
    QDBusConnection connection = connect(QStringLiteral("stand-in ") + service);
    // The object is registered before the name is claimed, so a call to the name finds the path
    // already there. The && chain stops at the first step that fails.
    return connection.isConnected() && connection.registerVirtualObject(path, object) &&
           connection.registerService(service);
}

} // namespace vazere::test
