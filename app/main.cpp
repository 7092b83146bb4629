#include "appearance.h"
#include "translations.h"
#include "vazere_cleaner_app.h"
#include "worker_thread.h"

#include <QApplication>
#include <QLoggingCategory>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// Off unless asked for with QT_LOGGING_RULES="vazere.startup.info=true": says where the logo was looked
// for and whether it loaded, so that an installed or packaged program can be checked without a display.
Q_LOGGING_CATEGORY(startup_log, "vazere.startup", QtWarningMsg)

bool set(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// The platform plugin Qt is asked for, without its options: "" when it chooses by itself.
std::string requested_platform() {
    const char* value = std::getenv("QT_QPA_PLATFORM");
    std::string platform = value != nullptr ? value : "";
    return platform.substr(0, platform.find(':'));
}

// Whether the X server named by DISPLAY accepts a connection, asked through the same library
// Qt's X platform uses. True when that library cannot be loaded: Qt then reports on its own.
bool x_display_reachable() {
    void* xcb = ::dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
    if (xcb == nullptr) {
        return true;
    }
    using Connect = void* (*)(const char*, int*);
    using HasError = int (*)(void*);
    using Disconnect = void (*)(void*);
    const auto connect = reinterpret_cast<Connect>(::dlsym(xcb, "xcb_connect"));
    const auto has_error = reinterpret_cast<HasError>(::dlsym(xcb, "xcb_connection_has_error"));
    const auto disconnect = reinterpret_cast<Disconnect>(::dlsym(xcb, "xcb_disconnect"));
    bool reachable = true;
    if (connect != nullptr && has_error != nullptr && disconnect != nullptr) {
        void* connection = connect(nullptr, nullptr);
        reachable = has_error(connection) == 0;
        disconnect(connection);
    }
    ::dlclose(xcb);
    return reachable;
}

// Qt aborts when it cannot open a window; say why in one line instead. Only the desktop
// platforms need a display; others (offscreen, vnc...) are left to Qt.
bool can_open_window() {
    const std::string platform = requested_platform();
    if (!platform.empty() && platform != "xcb" && platform != "wayland") {
        return true;
    }
    if (!set("DISPLAY") && !set("WAYLAND_DISPLAY")) {
        std::fputs("vazere-cleaner: cannot open a window: no graphical display "
                   "(DISPLAY and WAYLAND_DISPLAY are unset)\n",
                   stderr);
        return false;
    }
    const bool x_only = platform == "xcb" || (platform.empty() && !set("WAYLAND_DISPLAY"));
    if (x_only && set("DISPLAY") && !x_display_reachable()) {
        std::fprintf(stderr, "vazere-cleaner: cannot open a window: cannot connect to the X display \"%s\"\n",
                     std::getenv("DISPLAY"));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (!can_open_window()) {
        return EXIT_FAILURE;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vazere-cleaner"));
    QApplication::setApplicationVersion(QStringLiteral(VAZERE_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.vazere.VazereCleaner"));

    vazere::install_translations(vazere::find_translations_dir());
    vazere::Appearance::instance(); // dark from before the first widget
    const QString assets_dir = vazere::find_assets_dir();
    auto window = std::make_unique<vazere::VazereCleanerApp>(assets_dir);
    qCInfo(startup_log).noquote() << "assets" << assets_dir
                                  << (window->has_logo() ? "logo loaded" : "no logo");
    window->show();
    const int status = QApplication::exec();
    {
        // Stops the workers and waits for them, all until one deadline.
        const vazere::EndingTogether ending;
        window.reset();
    }
    if (vazere::WorkerThread::any_let_go()) {
        // A worker stuck in the file system still runs: end without the static destructors it
        // could race.
        std::fflush(stdout);
        std::fflush(stderr);
        ::_exit(status);
    }
    return status;
}
