/*
 * Turns a path of bytes into a file URL and into its parent folder, and asks the file manager over
 * the bus to show an item. show_item sends the request without waiting. answered then runs, either
 * at once when the bus is not connected, or when the reply or its timeout arrives. It opens the
 * parent folder through the fallback when the call failed, then emits item_shown.
 */
#include "folder_opener.h"

#include <QByteArray>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QStringList>

namespace vazere {

namespace {

const QString FILE_MANAGER_SERVICE = QStringLiteral("org.freedesktop.FileManager1");
const QString FILE_MANAGER_PATH = QStringLiteral("/org/freedesktop/FileManager1");
const QString FILE_MANAGER_INTERFACE = QStringLiteral("org.freedesktop.FileManager1");

// Room for a file manager that the bus starts on demand. A bus without one answers at once.
constexpr int SHOW_ITEMS_TIMEOUT_MS = 10'000;

} // namespace

QString file_url(std::string_view path) {
    const QByteArray bytes(path.data(), static_cast<qsizetype>(path.size()));
    return QStringLiteral("file://") + QString::fromLatin1(bytes.toPercentEncoding("/"));
}

std::string parent_folder(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    // A bare name with no slash and a name whose only slash is the first both give "/": "/a" gives
    // "/", while "/a/b" gives "/a".
    if (slash == std::string_view::npos || slash == 0) {
        return "/";
    }
    return std::string(path.substr(0, slash));
}

FolderOpener::FolderOpener(QObject* parent)
    : QObject(parent), fallback_([](const QUrl& folder) { return QDesktopServices::openUrl(folder); }) {}

void FolderOpener::show_item(const std::string& path) {
    const QString url = file_url(path);
    QDBusMessage call = QDBusMessage::createMethodCall(FILE_MANAGER_SERVICE, FILE_MANAGER_PATH,
                                                       FILE_MANAGER_INTERFACE, QStringLiteral("ShowItems"));
    // No startup id: the program has none to pass on.
    call << QStringList{url} << QString();
    // The folder URL is parsed from its encoded form, so the bytes of a name that is not UTF-8
    // keep their percent escapes.
    const QUrl folder = QUrl::fromEncoded(file_url(parent_folder(path)).toLatin1());
    const QDBusConnection bus = bus_.value_or(QDBusConnection::sessionBus());
    if (!bus.isConnected()) {
        // A call on no bus never finishes: there is nobody to ask.
        answered(url, folder, false);
        return;
    }
    // The watcher is a child of this object, so it goes with it if no answer ever comes. On an
    // answer it is deleted later, because it is still emitting its signal at that point.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, SHOW_ITEMS_TIMEOUT_MS), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, url, folder](QDBusPendingCallWatcher* answer) {
                answer->deleteLater();
                answered(url, folder, !answer->isError());
            });
}

void FolderOpener::answered(const QString& url, const QUrl& folder, bool by_file_manager) {
    // An empty fallback is skipped. item_shown is emitted either way and reports only whether the
    // file manager answered without error.
    if (!by_file_manager && fallback_) {
        fallback_(folder);
    }
    Q_EMIT item_shown(url, by_file_manager);
}

} // namespace vazere
