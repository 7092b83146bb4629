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
#include <QProcess>
#include <QRegularExpression>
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

// A stand-in for the desktop's settings portal, answering at once. It lives on a thread of its
// own, as a portal lives in a process of its own.
class FakePortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    std::atomic<uint> scheme{0};
    std::atomic<bool> knows_read_one{true};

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

QStringList step_list(std::initializer_list<const char*> texts) {
    QStringList list;
    for (const char* text : texts) {
        list << QString::fromLatin1(text);
    }
    return list;
}

QString lightness(const Appearance& appearance) {
    return appearance.dark() ? QStringLiteral("dark") : QStringLiteral("light");
}

QVariant scheme_value(const QString& name) {
    return QVariant::fromValue(name == QLatin1String("dark") ? 1u : 2u);
}

// A portal on a private bus that takes every call and holds it until the test answers it. It runs
// on the test's thread, so it can take a call only once the caller is back in the event loop: a
// caller that waited for the answer would have given up before the portal even had the call.
struct HeldPortal {
    test::PrivateBus bus;
    test::StandInService portal;

    bool start() {
        portal.silent = true;
        QDBusConnection portal_bus = bus.connect(QStringLiteral("held portal"));
        return bus.started() && portal_bus.registerVirtualObject(PORTAL_PATH, &portal) &&
               portal_bus.registerService(PORTAL_SERVICE);
    }
    // Looked up by name each time, so that hang_up() leaves nothing holding it open.
    static QDBusConnection connection() { return QDBusConnection(QStringLiteral("held portal")); }
    QDBusConnection client() { return bus.connect(QStringLiteral("client of the held portal")); }

    // Answers the held call `call` (from 1) with the scheme "dark" or "light", as its method does.
    bool answer(std::size_t call, const QString& scheme) {
        const QDBusMessage& held = portal.calls.at(call - 1);
        QVariant value = QVariant::fromValue(QDBusVariant(scheme_value(scheme)));
        if (held.member() == QLatin1String("Read")) {
            value = QVariant::fromValue(QDBusVariant(value));
        }
        return connection().send(held.createReply(value));
    }
    // Refuses the held call `call` as a portal that does not know its method.
    bool refuse(std::size_t call) {
        return connection().send(
            portal.calls.at(call - 1).createErrorReply(QDBusError::UnknownMethod, QStringLiteral("unknown")));
    }
    // Announces the scheme "dark" or "light", as the portal does when the desktop's setting changes.
    bool change(const QString& scheme) {
        QDBusMessage signal =
            QDBusMessage::createSignal(PORTAL_PATH, PORTAL_SETTINGS, QStringLiteral("SettingChanged"));
        signal << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme")
               << QVariant::fromValue(QDBusVariant(scheme_value(scheme)));
        return connection().send(signal);
    }
    // Leaves the bus with its calls unanswered; the bus then tells each caller that no answer will come.
    void hang_up() { QDBusConnection::disconnectFromBus(QStringLiteral("held portal")); }
};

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
    void no_portal_falls_back_to_the_palette();
    void portal_that_holds_its_answers_data();
    void portal_that_holds_its_answers();

private:
    QProcess bus_daemon_;
    QString address_;
    QThread portal_thread_;
    FakePortal* portal_ = nullptr;
    QDBusConnection client() { return QDBusConnection::connectToBus(address_, QStringLiteral("client")); }
    void emit_setting(const QString& name_space, uint scheme);
    static void choose_system(Appearance& appearance);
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

// Chooses System and waits until the portal's answer, or its absence, has decided.
void TestSystemAppearance::choose_system(Appearance& appearance) {
    QSignalSpy ended(&appearance, &Appearance::portal_read_ended);
    appearance.set_mode(AppearanceMode::System);
    QCOMPARE(appearance.mode(), AppearanceMode::System);
    QTRY_COMPARE(ended.size(), 1);
    QCOMPARE(ended[0][0].toBool(), true);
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
    choose_system(appearance);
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
    choose_system(appearance);
    QCOMPARE(appearance.dark(), dark);
}

void TestSystemAppearance::older_portal_without_read_one() {
    portal_->knows_read_one = false;
    portal_->scheme = 2;
    Appearance appearance(client(), palette_of_lightness(true));
    choose_system(appearance);
    QVERIFY(!appearance.dark());
}

void TestSystemAppearance::follows_changes_while_running() {
    portal_->scheme = 1;
    Appearance appearance(client(), palette_of_lightness(false));
    QSignalSpy changes(&appearance, &Appearance::changed);
    choose_system(appearance);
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
    choose_system(witness);
    QVERIFY(!witness.dark());

    emit_setting(QStringLiteral("org.freedesktop.appearance"), 1);
    QTRY_VERIFY(witness.dark());
    QVERIFY(!appearance.dark());
    QCOMPARE(changes.size(), 0);
}

void TestSystemAppearance::no_portal_falls_back_to_the_palette() {
    QDBusConnection(QStringLiteral("portal")).unregisterService(PORTAL_SERVICE);
    portal_->scheme = 1;
    Appearance on_light(client(), palette_of_lightness(false));
    choose_system(on_light);
    QVERIFY(!on_light.dark());

    Appearance without_bus(QDBusConnection(QStringLiteral("no such connection")),
                           palette_of_lightness(false));
    without_bus.set_mode(AppearanceMode::System);
    QVERIFY(!without_bus.dark());
}

void TestSystemAppearance::portal_that_holds_its_answers_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("calls");

    // Each step: what happens, then the appearance it leaves. The appearance starts as Dark on a
    // dark platform, so that a choice of System that gave up waiting would show as "dark".
    QTest::addRow("answered") << step_list({"Light -> light", "System -> light", "answer 1 dark -> dark"})
                              << 1;
    QTest::addRow("Dark chosen before the answer")
        << step_list({"Light -> light", "System -> light", "Dark -> dark", "answer 1 light -> dark"}) << 1;
    QTest::addRow("System again, the first answer late")
        << step_list({"Light -> light", "System -> light", "Dark -> dark", "System -> dark",
                      "answer 1 light -> dark", "answer 2 light -> light"})
        << 2;
    QTest::addRow("System again, the answers in reverse")
        << step_list({"Light -> light", "System -> light", "Dark -> dark", "System -> dark",
                      "answer 2 light -> light", "answer 1 dark -> light"})
        << 2;
    QTest::addRow("a change announced before the answer")
        << step_list({"Light -> light", "System -> light", "change dark -> dark", "answer 1 light -> dark"})
        << 1;
    QTest::addRow("older portal") << step_list({"Light -> light", "System -> light", "refuse 1 -> light",
                                                "answer 2 dark -> dark"})
                                  << 2;
    QTest::addRow("older portal, Dark chosen before the refusal")
        << step_list({"Light -> light", "System -> light", "Dark -> dark", "refuse 1 -> dark"}) << 1;
    QTest::addRow("never answered") << step_list({"Light -> light", "System -> light", "hang up -> light"})
                                    << 1;
}

void TestSystemAppearance::portal_that_holds_its_answers() {
    QFETCH(QStringList, steps);
    QFETCH(int, calls);
    // Whatever the portal does, or never does, there is nothing to say about it.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
    HeldPortal held;
    QVERIFY2(held.start(), qPrintable(held.bus.errors()));
    Appearance appearance(held.client(), palette_of_lightness(true));
    QSignalSpy ended(&appearance, &Appearance::portal_read_ended);
    for (const QString& step : std::as_const(steps)) {
        const QStringList parts = step.split(QStringLiteral(" -> "));
        const QStringList action = parts.constFirst().split(u' ');
        const qsizetype calls_before = qsizetype(held.portal.calls.size());
        const qsizetype ended_before = ended.size();
        if (const std::optional<AppearanceMode> mode = appearance_mode_from_name(action[0])) {
            appearance.set_mode(*mode);
            if (*mode == AppearanceMode::System) {
                // Back from set_mode before the portal, on this thread, could even take the call.
                QTRY_COMPARE(qsizetype(held.portal.calls.size()), calls_before + 1);
            }
        } else if (action[0] == QLatin1String("answer")) {
            QVERIFY(held.answer(action[1].toULong(), action[2]));
            QTRY_COMPARE(ended.size(), ended_before + 1);
        } else if (action[0] == QLatin1String("refuse")) {
            QVERIFY(held.refuse(action[1].toULong()));
            // Either the read goes on with the older method, or it ends, overtaken.
            QTRY_VERIFY(qsizetype(held.portal.calls.size()) > calls_before || ended.size() > ended_before);
        } else if (action[0] == QLatin1String("change")) {
            QVERIFY(held.change(action[1]));
            QTRY_COMPARE(lightness(appearance), parts[1]);
        } else if (action[0] == QLatin1String("hang")) {
            held.hang_up();
            QTRY_COMPARE(ended.size(), ended_before + 1);
            QCOMPARE(ended.last()[0].toBool(), false);
        } else {
            QFAIL(qPrintable(step));
        }
        QVERIFY2(lightness(appearance) == parts[1],
                 qPrintable(step + QStringLiteral(", but ") + lightness(appearance)));
    }
    QCOMPARE(qsizetype(held.portal.calls.size()), qsizetype(calls));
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
