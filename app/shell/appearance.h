#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QPalette>
#include <QString>
#include <cstdint>
#include <optional>

class QDBusPendingCall;
class QDBusVariant;

namespace vazere {

enum class AppearanceMode { Dark, Light, System };

// The menu's names of the modes, in menu order.
QString appearance_mode_name(AppearanceMode mode);
std::optional<AppearanceMode> appearance_mode_from_name(const QString& name);

// The program-wide light or dark appearance. "System" follows the desktop's colour-scheme setting
// (the freedesktop settings portal), or, when the desktop states none, the lightness of the
// palette the platform gave the application. Each change of dark() sets the application's palette
// and emits changed(); widgets that draw their own colours listen to it. Nothing here waits for
// the portal: it is asked without blocking, and its answer taken when it comes.
class Appearance : public QObject {
    Q_OBJECT

public:
    // The one appearance of the program, made on first use. Needs a QApplication.
    static Appearance& instance();

    // `bus` is where the settings portal is looked for: the session bus, looked up when System is
    // first chosen, unless given. `platform_palette` decides "System" when the portal states no
    // preference, knows no such setting or is not on the bus.
    Appearance(std::optional<QDBusConnection> bus, QPalette platform_palette, QObject* parent = nullptr);

    AppearanceMode mode() const { return mode_; }
    // Dark and Light take effect at once. System takes effect when the portal answers; until
    // then, and for good if it never does, the appearance stays as it is. An answer that a later
    // choice, or a change the portal announced, has overtaken decides nothing.
    void set_mode(AppearanceMode mode);
    bool dark() const { return dark_; }

Q_SIGNALS:
    // `dark` is the new value of dark(); emitted only when it flips.
    void changed(bool dark);
    // A read of the portal begun by choosing System has ended. `decided`: its outcome (the
    // portal's answer, or that there is no portal to answer) set the appearance; false when the
    // portal never answered or the read had been overtaken.
    void portal_read_ended(bool decided);

private Q_SLOTS:
    void on_portal_setting_changed(const QString& name_space, const QString& key, const QDBusVariant& value);

private:
    QDBusConnection bus();
    // Asks the portal's `method` for the colour scheme, on behalf of the decision numbered `decision`.
    void read_portal_scheme(const QString& method, std::uint64_t decision);
    void take_portal_answer(const QDBusPendingCall& answer, const QString& method, std::uint64_t decision);
    void follow_portal();
    bool platform_is_dark() const;
    void apply(bool dark);

    std::optional<QDBusConnection> bus_;
    QPalette platform_palette_;
    AppearanceMode mode_ = AppearanceMode::Dark;
    // Numbers the choices and the changes the portal announced; a read's answer decides only
    // while the choice it was made for is the latest of them.
    std::uint64_t decision_ = 0;
    bool following_portal_ = false;
    bool dark_ = true;
    bool applied_ = false;
};

} // namespace vazere
