#include "find_description.h"

#include "byte_text.h"
#include "vazere_scanner.h"

#include <QLocale>

namespace vazere {

namespace {

QString count_text(std::uint64_t count, const QString& one, const QString& many) {
    return QLocale(QLocale::English).toString(static_cast<qulonglong>(count)) + QLatin1Char(' ') +
           (count == 1 ? one : many);
}

// A path below the home as "~/...", so that the sentence stays short.
QString short_path(const std::string& path, const std::string& home) {
    if (!home.empty() && home != "/" && path.starts_with(home) &&
        (path.size() == home.size() || path[home.size()] == '/')) {
        return QStringLiteral("~") + display_text(std::string_view(path).substr(home.size()));
    }
    return display_text(path);
}

} // namespace

QString time_ago(std::int64_t seconds) {
    constexpr std::int64_t MINUTE = 60;
    constexpr std::int64_t HOUR = 60 * MINUTE;
    constexpr std::int64_t DAY = 24 * HOUR;
    const auto ago = [](std::int64_t count, const char* unit) {
        return QStringLiteral("%1 %2%3 ago")
            .arg(count)
            .arg(QLatin1String(unit))
            .arg(count == 1 ? QString() : QStringLiteral("s"));
    };
    if (seconds < MINUTE) {
        return QStringLiteral("just now");
    }
    if (seconds < HOUR) {
        return ago(seconds / MINUTE, "minute");
    }
    if (seconds < DAY) {
        return ago(seconds / HOUR, "hour");
    }
    if (seconds < 30 * DAY) {
        return ago(seconds / DAY, "day");
    }
    if (seconds < 365 * DAY) {
        return ago(seconds / (30 * DAY), "month");
    }
    return ago(seconds / (365 * DAY), "year");
}

QString find_description(std::string_view category, std::string_view size_text, std::uint64_t size_bytes,
                         const FindFacts& facts, const std::string& home, std::int64_t now) {
    const QString freed = QString::fromStdString(VazereScanner::format_size(facts.freed_bytes));
    QString text = QStringLiteral("Frees %1 on disk").arg(freed);
    const QString apparent = QString::fromUtf8(size_text.data(), static_cast<qsizetype>(size_text.size()));
    if (apparent != freed) {
        // Hard links into a package store elsewhere are why a find can free far less than its size.
        text += facts.kept_elsewhere_bytes > size_bytes / 2
                    ? QStringLiteral(" (%1 of files, most of them hard links to files kept elsewhere)")
                          .arg(apparent)
                    : QStringLiteral(" (%1 of files)").arg(apparent);
    }
    text +=
        QStringLiteral(" \u00B7 ") + count_text(facts.files, QStringLiteral("file"), QStringLiteral("files"));
    if (facts.newest_mtime) {
        text += QStringLiteral(" \u00B7 last changed ") +
                time_ago(std::max<std::int64_t>(0, now - *facts.newest_mtime));
    } else if (facts.complete) {
        text += QStringLiteral(" \u00B7 empty");
    }
    if (facts.link_target) {
        const QString target = display_text(*facts.link_target);
        text += facts.link_holds_scan
                    ? QStringLiteral("\nA link to %1, which holds this scan: not measured.").arg(target)
                    : QStringLiteral("\nA link to %1: removing it is refused.").arg(target);
    } else if (!facts.complete) {
        text += QStringLiteral("\nSome folders inside could not be read: it holds at least this much.");
    }
    if (facts.first_mount) {
        text += QStringLiteral("\nHolds another file system at %1: removing stops there.")
                    .arg(short_path(*facts.first_mount, home));
    }
    if (facts.git_work_tree) {
        text += QStringLiteral("\nInside the Git work tree %1: it may hold settings shared with the project.")
                    .arg(short_path(*facts.git_work_tree, home));
        if (facts.git_tracked_files != 0) {
            text +=
                QStringLiteral(" %1 files here are tracked by Git: removing them changes the project.")
                    .arg(
                        QLocale(QLocale::English).toString(static_cast<qulonglong>(facts.git_tracked_files)));
        }
    }
    if (facts.in_home && category != "Node Modules") {
        text += QStringLiteral(
            "\nA tool's settings folder in your home: removing it can sign you out of the tool and lose its "
            "history.");
    }
    if (facts.installed_software) {
        text += QStringLiteral("\nBelongs to installed software: removing it can break that software.");
    }
    return text;
}

} // namespace vazere
