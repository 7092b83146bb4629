#include "appearance.h"

#include "fonts.h"
#include "style.h"

#include <QApplication>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDeadlineTimer>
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
constexpr int PORTAL_TIMEOUT_MS = 1000;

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
        the_appearance = new Appearance(QDBusConnection::sessionBus(), platform_palette, qApp);
    }
    return *the_appearance;
}

Appearance::Appearance(QDBusConnection bus, QPalette platform_palette, QObject* parent)
    : QObject(parent), bus_(std::move(bus)), platform_palette_(std::move(platform_palette)) {
    apply(true);
}

void Appearance::set_mode(AppearanceMode mode) {
    mode_ = mode;
    if (mode != AppearanceMode::System) {
        apply(mode == AppearanceMode::Dark);
        return;
    }
    follow_portal();
    portal_scheme_ = read_portal_scheme();
    apply(portal_scheme_.value_or(platform_is_dark()));
}

std::optional<bool> Appearance::read_portal_scheme() {
    if (!bus_.isConnected()) {
        return std::nullopt;
    }
    const QDeadlineTimer deadline(PORTAL_TIMEOUT_MS);
    // ReadOne came with version 2 of the portal; older portals only know Read.
    for (const QString& method : {QStringLiteral("ReadOne"), QStringLiteral("Read")}) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(PORTAL_SERVICE, PORTAL_PATH, PORTAL_SETTINGS, method);
        call << APPEARANCE_NAMESPACE << COLOUR_SCHEME_KEY;
        const auto remaining = static_cast<int>(deadline.remainingTime());
        if (remaining <= 0) {
            break;
        }
        const QDBusMessage reply = bus_.call(call, QDBus::Block, remaining);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
            return scheme_from_value(reply.arguments().constFirst());
        }
        if (reply.errorName() != QLatin1String("org.freedesktop.DBus.Error.UnknownMethod")) {
            break;
        }
    }
    return std::nullopt;
}

void Appearance::follow_portal() {
    if (following_portal_ || !bus_.isConnected()) {
        return;
    }
    // QtDBus finds the slot's parameter types by name, and a name is known only once its type is
    // registered; before the first reply that carries a variant, nothing has registered this one.
    qRegisterMetaType<QDBusVariant>();
    // QtDBus offers no function-pointer form for a bus signal.
    following_portal_ =
        bus_.connect(PORTAL_SERVICE, PORTAL_PATH, PORTAL_SETTINGS, QStringLiteral("SettingChanged"), this,
                     SLOT(on_portal_setting_changed(QString, QString, QDBusVariant)));
}

void Appearance::on_portal_setting_changed(const QString& name_space, const QString& key,
                                           const QDBusVariant& value) {
    if (name_space != APPEARANCE_NAMESPACE || key != COLOUR_SCHEME_KEY) {
        return;
    }
    portal_scheme_ = scheme_from_value(value.variant());
    if (mode_ == AppearanceMode::System) {
        apply(portal_scheme_.value_or(platform_is_dark()));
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
