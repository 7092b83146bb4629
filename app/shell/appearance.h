#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QPalette>
#include <QString>
#include <optional>

class QDBusVariant;

namespace vazere {

enum class AppearanceMode { Dark, Light, System };

// The menu's names of the modes, in menu order.
QString appearance_mode_name(AppearanceMode mode);
std::optional<AppearanceMode> appearance_mode_from_name(const QString& name);

// The program-wide light or dark appearance. "System" follows the desktop's colour-scheme setting
// (the freedesktop settings portal), or, when the desktop states none, the lightness of the
// palette the platform gave the application. Each change of dark() sets the application's palette
// and emits changed(); widgets that draw their own colours listen to it.
class Appearance : public QObject {
    Q_OBJECT

public:
    // The one appearance of the program, made on first use. Needs a QApplication.
    static Appearance& instance();

    // `bus` is where the settings portal is looked for; `platform_palette` decides "System" when
    // the portal states no preference or cannot be reached.
    Appearance(QDBusConnection bus, QPalette platform_palette, QObject* parent = nullptr);

    AppearanceMode mode() const { return mode_; }
    void set_mode(AppearanceMode mode);
    bool dark() const { return dark_; }

Q_SIGNALS:
    // `dark` is the new value of dark(); emitted only when it flips.
    void changed(bool dark);

private Q_SLOTS:
    void on_portal_setting_changed(const QString& name_space, const QString& key, const QDBusVariant& value);

private:
    // The portal's colour scheme: true for dark, false for light, nothing for no preference or no
    // answer within a second.
    std::optional<bool> read_portal_scheme();
    void follow_portal();
    bool platform_is_dark() const;
    void apply(bool dark);

    QDBusConnection bus_;
    QPalette platform_palette_;
    AppearanceMode mode_ = AppearanceMode::Dark;
    std::optional<bool> portal_scheme_;
    bool following_portal_ = false;
    bool dark_ = true;
    bool applied_ = false;
};

} // namespace vazere
