// "System" follows the desktop's colour scheme from the settings portal, on a private bus.

#include "appearance.h"
#include "private_bus.h"

#include <QApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>

using namespace vazere;

namespace {

const QString PORTAL_SERVICE = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PORTAL_PATH = QStringLiteral("/org/freedesktop/portal/desktop");
const QString PORTAL_SETTINGS = QStringLiteral("org.freedesktop.portal.Settings");

// A stand-in for the desktop's settings portal. It lives on a thread of its own, so that the
// window's blocking call can be answered.
class FakePortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    std::atomic<uint> scheme{0};
    std::atomic<bool> knows_read_one{true};
    std::atomic<bool> answers{true};

public Q_SLOTS:
    QDBusVariant ReadOne(const QString& name_space, const QString& key, const QDBusMessage& message) {
        if (!knows_read_one) {
            message.setDelayedReply(true);
            connection().send(
                message.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("no ReadOne")));
            return {};
        }
        return answer(name_space, key, message, false);
    }
    QDBusVariant Read(const QString& name_space, const QString& key, const QDBusMessage& message) {
        return answer(name_space, key, message, true);
    }

Q_SIGNALS:
    void SettingChanged(const QString& name_space, const QString& key, const QDBusVariant& value);

public:
    QDBusConnection connection() const { return QDBusConnection(QStringLiteral("portal")); }

private:
    QDBusVariant answer(const QString& name_space, const QString& key, const QDBusMessage& message,
                        bool wrapped) {
        if (!answers) {
            message.setDelayedReply(true); // and never reply
            return {};
        }
        if (name_space != QLatin1String("org.freedesktop.appearance") ||
            key != QLatin1String("color-scheme")) {
            message.setDelayedReply(true);
            connection().send(message.createErrorReply(
                QStringLiteral("org.freedesktop.portal.Error.NotFound"), QStringLiteral("no such setting")));
            return {};
        }
        const QVariant value = QVariant::fromValue(uint{scheme});
        return wrapped ? QDBusVariant(QVariant::fromValue(QDBusVariant(value))) : QDBusVariant(value);
    }
};

// Lets the test change the setting of a portal that runs in a process of its own, as the desktop's
// settings panel would.
class PortalControl : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.example.PortalControl")

public:
    explicit PortalControl(FakePortal* portal) : portal_(portal) {}

public Q_SLOTS:
    void Change(uint scheme) {
        portal_->scheme = scheme;
        Q_EMIT portal_->SettingChanged(QStringLiteral("org.freedesktop.appearance"),
                                       QStringLiteral("color-scheme"),
                                       QDBusVariant(QVariant::fromValue(scheme)));
    }

private:
    FakePortal* portal_;
};

const QString CONTROL_PATH = QStringLiteral("/control");
const char* const ACTIVATED_PORTAL = "--activated-portal";

// What this program is when the bus starts it for the portal's name: the portal, with the colour
// scheme `argv[2]`, until the bus goes away.
int run_activated_portal(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QDBusConnection bus =
        QDBusConnection::connectToBus(QDBusConnection::ActivationBus, QStringLiteral("portal"));
    FakePortal portal;
    portal.scheme = QString::fromLocal8Bit(argv[2]).toUInt();
    PortalControl control(&portal);
    // The objects before the name: the bus hands over the call that started us once the name is taken.
    if (!bus.registerObject(PORTAL_PATH, &portal,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals) ||
        !bus.registerObject(CONTROL_PATH, &control, QDBusConnection::ExportAllSlots) ||
        !bus.registerService(PORTAL_SERVICE)) {
        return 1;
    }
    QTimer bus_gone;
    QObject::connect(&bus_gone, &QTimer::timeout, &app, [&] {
        if (!bus.isConnected()) {
            QCoreApplication::quit();
        }
    });
    bus_gone.start(100);
    QTimer::singleShot(60000, &app, &QCoreApplication::quit);
    return QCoreApplication::exec();
}

QPalette palette_of_lightness(bool dark) {
    QPalette palette;
    palette.setColor(QPalette::Window, dark ? QColor(0x20, 0x20, 0x20) : QColor(0xf0, 0xf0, 0xf0));
    return palette;
}

} // namespace

class TestSystemAppearance : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    // First, so that it meets QtDBus as the program's first choice of System does.
    void follows_a_portal_started_by_the_first_choice();
    void follows_the_portal_scheme_data();
    void follows_the_portal_scheme();
    void older_portal_without_read_one();
    void follows_changes_while_running();
    void changes_are_ignored_outside_system();
    void silent_portal_times_out_to_the_palette();
    void no_portal_falls_back_to_the_palette();

private:
    QProcess bus_daemon_;
    QString address_;
    QThread portal_thread_;
    FakePortal* portal_ = nullptr;
    QDBusConnection client() { return QDBusConnection::connectToBus(address_, QStringLiteral("client")); }
    void emit_setting(const QString& name_space, uint scheme);
};

void TestSystemAppearance::initTestCase() {
    bus_daemon_.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                      QStringLiteral("--print-address")});
    if (!bus_daemon_.waitForStarted(5000)) {
        QSKIP("dbus-daemon is not available");
    }
    QVERIFY(bus_daemon_.waitForReadyRead(5000));
    address_ = QString::fromUtf8(bus_daemon_.readLine().trimmed());
    QVERIFY(!address_.isEmpty());

    QDBusConnection portal_bus = QDBusConnection::connectToBus(address_, QStringLiteral("portal"));
    QVERIFY(portal_bus.isConnected());
    portal_ = new FakePortal;
    portal_->moveToThread(&portal_thread_);
    portal_thread_.start();
    // Registered from the portal's own thread, where QtDBus makes the helper that relays its signals.
    bool registered = false;
    QMetaObject::invokeMethod(
        portal_,
        [&] {
            registered = portal_bus.registerObject(
                PORTAL_PATH, portal_, QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals);
        },
        Qt::BlockingQueuedConnection);
    QVERIFY(registered);
    QVERIFY(client().isConnected());
}

void TestSystemAppearance::cleanupTestCase() {
    if (portal_ != nullptr) {
        QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
        portal_->deleteLater();
        portal_thread_.quit();
        portal_thread_.wait();
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("client"));
    bus_daemon_.kill();
    bus_daemon_.waitForFinished();
}

void TestSystemAppearance::init() {
    portal_->scheme = 0;
    portal_->knows_read_one = true;
    portal_->answers = true;
    QDBusConnection portal_bus(QStringLiteral("portal"));
    QVERIFY(portal_bus.interface()->isServiceRegistered(PORTAL_SERVICE).value() ||
            portal_bus.registerService(PORTAL_SERVICE));
}

void TestSystemAppearance::emit_setting(const QString& name_space, uint scheme) {
    if (name_space == QLatin1String("org.freedesktop.appearance")) {
        portal_->scheme = scheme;
    }
    QMetaObject::invokeMethod(portal_, [this, name_space, scheme] {
        Q_EMIT portal_->SettingChanged(name_space, QStringLiteral("color-scheme"),
                                       QDBusVariant(QVariant::fromValue(scheme)));
    });
}

// The first choice of System in a program: nothing has used a D-Bus variant yet, and the portal,
// as often on a desktop, is not running until the bus starts it for the first call.
void TestSystemAppearance::follows_a_portal_started_by_the_first_choice() {
    QVERIFY2(!QMetaType::fromName("QDBusVariant").isValid(),
             "must run before anything here has used a D-Bus variant");
    test::PrivateBus bus({{PORTAL_SERVICE,
                           QCoreApplication::applicationFilePath(),
                           {QString::fromLatin1(ACTIVATED_PORTAL), QStringLiteral("2")}}});
    QVERIFY2(bus.started(), qPrintable(bus.errors()));
    QDBusConnection connection = bus.connect(QStringLiteral("activating client"));
    QVERIFY(connection.isConnected());
    QVERIFY(!connection.interface()->isServiceRegistered(PORTAL_SERVICE).value());

    Appearance appearance(connection, palette_of_lightness(true));
    appearance.set_mode(AppearanceMode::System);
    QVERIFY2(connection.interface()->isServiceRegistered(PORTAL_SERVICE).value(), qPrintable(bus.errors()));
    QVERIFY(!appearance.dark());

    QDBusMessage change = QDBusMessage::createMethodCall(
        PORTAL_SERVICE, CONTROL_PATH, QStringLiteral("org.example.PortalControl"), QStringLiteral("Change"));
    change << 1u;
    const QDBusMessage reply = connection.call(change);
    QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
    QTRY_VERIFY(appearance.dark());
}

void TestSystemAppearance::follows_the_portal_scheme_data() {
    QTest::addColumn<uint>("scheme");
    QTest::addColumn<bool>("platform_dark");
    QTest::addColumn<bool>("dark");

    QTest::addRow("prefers dark, light platform") << 1u << false << true;
    QTest::addRow("prefers light, dark platform") << 2u << true << false;
    QTest::addRow("no preference, dark platform") << 0u << true << true;
    QTest::addRow("no preference, light platform") << 0u << false << false;
    QTest::addRow("unknown value, light platform") << 7u << false << false;
}

void TestSystemAppearance::follows_the_portal_scheme() {
    QFETCH(uint, scheme);
    QFETCH(bool, platform_dark);
    QFETCH(bool, dark);
    portal_->scheme = scheme;
    Appearance appearance(client(), palette_of_lightness(platform_dark));
    QVERIFY(appearance.dark()); // "Dark" until told otherwise
    appearance.set_mode(AppearanceMode::System);
    QCOMPARE(appearance.mode(), AppearanceMode::System);
    QCOMPARE(appearance.dark(), dark);
}

void TestSystemAppearance::older_portal_without_read_one() {
    portal_->knows_read_one = false;
    portal_->scheme = 2;
    Appearance appearance(client(), palette_of_lightness(true));
    appearance.set_mode(AppearanceMode::System);
    QVERIFY(!appearance.dark());
}

void TestSystemAppearance::follows_changes_while_running() {
    portal_->scheme = 1;
    Appearance appearance(client(), palette_of_lightness(false));
    QSignalSpy changes(&appearance, &Appearance::changed);
    appearance.set_mode(AppearanceMode::System);
    QVERIFY(appearance.dark());
    QCOMPARE(changes.size(), 0);

    emit_setting(QStringLiteral("org.freedesktop.appearance"), 2);
    QTRY_COMPARE(changes.size(), 1);
    QVERIFY(!appearance.dark());
    QCOMPARE(QApplication::palette().color(QPalette::Window), QColor(0xeb, 0xeb, 0xeb));

    emit_setting(QStringLiteral("org.example.other"), 1);          // another setting: no change
    emit_setting(QStringLiteral("org.freedesktop.appearance"), 0); // no preference: the light platform
    emit_setting(QStringLiteral("org.freedesktop.appearance"), 1);
    QTRY_COMPARE(changes.size(), 2);
    QVERIFY(appearance.dark());
}

void TestSystemAppearance::changes_are_ignored_outside_system() {
    portal_->scheme = 2;
    Appearance appearance(client(), palette_of_lightness(false));
    appearance.set_mode(AppearanceMode::System);
    appearance.set_mode(AppearanceMode::Light);
    QSignalSpy changes(&appearance, &Appearance::changed);
    // A second appearance that follows the portal shows when the signal has arrived.
    Appearance witness(client(), palette_of_lightness(false));
    witness.set_mode(AppearanceMode::System);
    QVERIFY(!witness.dark());

    emit_setting(QStringLiteral("org.freedesktop.appearance"), 1);
    QTRY_VERIFY(witness.dark());
    QVERIFY(!appearance.dark());
    QCOMPARE(changes.size(), 0);
}

void TestSystemAppearance::silent_portal_times_out_to_the_palette() {
    portal_->answers = false;
    portal_->scheme = 2;
    Appearance appearance(client(), palette_of_lightness(true));
    QElapsedTimer clock;
    clock.start();
    appearance.set_mode(AppearanceMode::Light);
    appearance.set_mode(AppearanceMode::System);
    QVERIFY(appearance.dark());
    // Bounded by our timeout of one second, not by the bus's default of 25 seconds.
    QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
}

void TestSystemAppearance::no_portal_falls_back_to_the_palette() {
    QDBusConnection(QStringLiteral("portal")).unregisterService(PORTAL_SERVICE);
    portal_->scheme = 1;
    Appearance on_light(client(), palette_of_lightness(false));
    on_light.set_mode(AppearanceMode::System);
    QVERIFY(!on_light.dark());

    Appearance without_bus(QDBusConnection(QStringLiteral("no such connection")),
                           palette_of_lightness(false));
    without_bus.set_mode(AppearanceMode::System);
    QVERIFY(!without_bus.dark());
}

int main(int argc, char* argv[]) {
    if (argc > 2 && qstrcmp(argv[1], ACTIVATED_PORTAL) == 0) {
        return run_activated_portal(argc, argv);
    }
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true); // as QTEST_MAIN does
    TestSystemAppearance test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_system_appearance.moc"
