#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vazere {

// The file:// URL of a path of bytes: every byte but the unreserved ones and "/" percent-encoded,
// so that a name that is not UTF-8 still names exactly that file.
QString file_url(std::string_view path);

// The folder that holds `path` ("/" for a name right below the root).
std::string parent_folder(std::string_view path);

// Shows a file or folder in the desktop's file manager. The file manager is asked over D-Bus
// (org.freedesktop.FileManager1.ShowItems), which opens the folder that holds the item with the
// item selected. When no file manager takes the call, the folder that holds the item is opened
// by the desktop's handler for folders instead. Never waits: the answer comes later.
class FolderOpener : public QObject {
    Q_OBJECT

public:
    // Opens a folder's URL; true when the desktop took it.
    using Fallback = std::function<bool(const QUrl& folder)>;

    explicit FolderOpener(QObject* parent = nullptr);

    void show_item(const std::string& path);

    // Test seams: the bus where the file manager is asked (the session bus, looked up only when
    // an item is shown, unless set), and the fallback (QDesktopServices::openUrl unless set).
    void set_bus(const QDBusConnection& bus) { bus_ = bus; }
    void set_fallback(Fallback fallback) { fallback_ = std::move(fallback); }

Q_SIGNALS:
    // The request for `path` has ended: the file manager took it (true) or the fallback was
    // used (false).
    void item_shown(const QString& url, bool by_file_manager);

private:
    void answered(const QString& url, const QUrl& folder, bool by_file_manager);

    std::optional<QDBusConnection> bus_;
    Fallback fallback_;
};

} // namespace vazere
