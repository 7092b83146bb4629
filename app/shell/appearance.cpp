#include "appearance.h"

#include "fonts.h"
#include "style.h"

#include <QApplication>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QFont>
#include <QPointer>
#include <QStyleFactory>

namespace vazere {

namespace {

const QString PORTAL_SERVICE = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PORTAL_PATH = QStringLiteral("/org/freedesktop/portal/desktop");
const QString PORTAL_SETTINGS = QStringLiteral("org.freedesktop.portal.Settings");
const QString APPEARANCE_NAMESPACE = QStringLiteral("org.freedesktop.appearance");
const QString COLOUR_SCHEME_KEY = QStringLiteral("color-scheme");
// ReadOne came with version 2 of the portal; older portals only know Read.
const QString READ_ONE = QStringLiteral("ReadOne");
const QString READ = QStringLiteral("Read");
// Nothing waits for the answer, so a portal the bus starts on demand at login may take its time.
constexpr int PORTAL_TIMEOUT_MS = 25'000;

struct ModeName {
    AppearanceMode mode;
    QStringView name;
};

constexpr ModeName MODE_NAMES[] = {
    {AppearanceMode::Dark, u"Dark"},
    {AppearanceMode::Light, u"Light"},
    {AppearanceMode::System, u"System"},
};

// The portal's value: 1 prefers dark, 2 prefers light, anything else states no preference. The
// older Read method wraps the value in one more variant than ReadOne.
std::optional<bool> scheme_from_value(QVariant value) {
    while (value.metaType() == QMetaType::fromType<QDBusVariant>()) {
        value = qvariant_cast<QDBusVariant>(value).variant();
    }
    bool is_number = false;
    const uint scheme = value.toUInt(&is_number);
    if (!is_number || (scheme != 1 && scheme != 2)) {
        return std::nullopt;
    }
    return scheme == 1;
}

} // namespace

QString appearance_mode_name(AppearanceMode mode) {
    for (const ModeName& entry : MODE_NAMES) {
        if (entry.mode == mode) {
            return entry.name.toString();
        }
    }
    return {};
}

std::optional<AppearanceMode> appearance_mode_from_name(const QString& name) {
    for (const ModeName& entry : MODE_NAMES) {
        if (entry.name == name) {
            return entry.mode;
        }
    }
    return std::nullopt;
}

Appearance& Appearance::instance() {
    static QPointer<Appearance> the_appearance;
    if (the_appearance.isNull()) {
        // The first use also sets what the whole program looks like apart from colours, so that
        // the window looks the same wherever it is made.
        const QPalette platform_palette = QGuiApplication::palette();
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setFont(application_font());
        the_appearance = new Appearance(std::nullopt, platform_palette, qApp);
    }
    return *the_appearance;
}

Appearance::Appearance(std::optional<QDBusConnection> bus, QPalette platform_palette, QObject* parent)
    : QObject(parent), bus_(std::move(bus)), platform_palette_(std::move(platform_palette)) {
    apply(true);
}

void Appearance::set_mode(AppearanceMode mode) {
    mode_ = mode;
    ++decision_;
    if (mode != AppearanceMode::System) {
        apply(mode == AppearanceMode::Dark);
        return;
    }
    if (!bus().isConnected()) {
        // No portal to wait for: the desktop states nothing.
        apply(platform_is_dark());
        return;
    }
    follow_portal();
    read_portal_scheme(READ_ONE, decision_);
}

QDBusConnection Appearance::bus() {
    if (!bus_) {
        bus_ = QDBusConnection::sessionBus();
    }
    return *bus_;
}

void Appearance::read_portal_scheme(const QString& method, std::uint64_t decision) {
    QDBusMessage call = QDBusMessage::createMethodCall(PORTAL_SERVICE, PORTAL_PATH, PORTAL_SETTINGS, method);
    call << APPEARANCE_NAMESPACE << COLOUR_SCHEME_KEY;
    auto* watcher = new QDBusPendingCallWatcher(bus().asyncCall(call, PORTAL_TIMEOUT_MS), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, method, decision](QDBusPendingCallWatcher* answer) {
                answer->deleteLater();
                take_portal_answer(*answer, method, decision);
            });
}

void Appearance::take_portal_answer(const QDBusPendingCall& answer, const QString& method,
                                    std::uint64_t decision) {
    if (decision != decision_) {
        Q_EMIT portal_read_ended(false);
        return;
    }
    if (!answer.isError()) {
        apply(scheme_from_value(answer.reply().arguments().value(0)).value_or(platform_is_dark()));
        Q_EMIT portal_read_ended(true);
        return;
    }
    const QDBusError::ErrorType error = answer.error().type();
    if (error == QDBusError::UnknownMethod && method == READ_ONE) {
        read_portal_scheme(READ, decision);
        return;
    }
    if (error == QDBusError::NoReply || error == QDBusError::Timeout) {
        // A portal that took the call and never answered tells nothing about the desktop.
        Q_EMIT portal_read_ended(false);
        return;
    }
    // No portal on the bus, or one that refuses: the desktop states nothing.
    apply(platform_is_dark());
    Q_EMIT portal_read_ended(true);
}

void Appearance::follow_portal() {
    if (following_portal_) {
        return;
    }
    // QtDBus finds the slot's parameter types by name, and a name is known only once its type is
    // registered; before the first reply that carries a variant, nothing has registered this one.
    qRegisterMetaType<QDBusVariant>();
    // QtDBus offers no function-pointer form for a bus signal.
    following_portal_ =
        bus().connect(PORTAL_SERVICE, PORTAL_PATH, PORTAL_SETTINGS, QStringLiteral("SettingChanged"), this,
                      SLOT(on_portal_setting_changed(QString, QString, QDBusVariant)));
}

void Appearance::on_portal_setting_changed(const QString& name_space, const QString& key,
                                           const QDBusVariant& value) {
    if (name_space != APPEARANCE_NAMESPACE || key != COLOUR_SCHEME_KEY) {
        return;
    }
    if (mode_ == AppearanceMode::System) {
        // Newer than any answer still to come.
        ++decision_;
        apply(scheme_from_value(value.variant()).value_or(platform_is_dark()));
    }
}

bool Appearance::platform_is_dark() const {
    return platform_palette_.color(QPalette::Window).lightness() < 128;
}

void Appearance::apply(bool dark) {
    if (applied_ && dark == dark_) {
        return;
    }
    applied_ = true;
    dark_ = dark;
    QApplication::setPalette(application_palette(dark));
    Q_EMIT changed(dark);
}

} // namespace vazere
