/*
 * Builds the plain-language sentences that describe a find. The helpers look texts up in the
 * vazere::FindDescription context, format counts and shorten paths below the home, and time_ago
 * turns an age in seconds into a rounded phrase. find_description puts these together. First come
 * the freed size, the size of files when it reads differently, the file count and the last change,
 * joined by middle dots. After them comes one line for each warning that applies, in a fixed
 * order. It reads only the FindFacts it is given, the category table and the time passed in.
 */
#include "find_description.h"

#include "byte_text.h"
#include "vazere_scanner.h"

#include <QCoreApplication>
#include <QLocale>

namespace vazere {

namespace {

// For the texts marked with QT_TRANSLATE_NOOP in this context.
QString translated(const char* text) {
    // Looks the text up at run time. The QT_TRANSLATE_NOOP markers only list strings for
    // extraction and hand back the source text, so each marked text must pass through here to be
    // translated.
    return QCoreApplication::translate("vazere::FindDescription", text);
}

// `one` and `many` hold %1 for the count; two sentences rather than %n, whose English form needs a
// translation loaded to read well.
QString count_text(std::uint64_t count, const char* one, const char* many) {
    // The count is grouped with English separators whatever the system locale, so 1234567 becomes
    // "1,234,567". Only a count of exactly 1 picks the singular, so 0 reads as plural.
    return translated(count == 1 ? one : many)
        .arg(QLocale(QLocale::English).toString(static_cast<qulonglong>(count)));
}

// A path below the home as "~/...", so that the sentence stays short.
QString short_path(const std::string& path, const std::string& home) {
    // Shortens only at a component boundary. With home "/home/a", "/home/a/x" gives "~/x" and
    // "/home/a" gives "~", while "/home/ab" stays whole. A home of "/" is skipped because every
    // absolute path starts with it.
    if (!home.empty() && home != "/" && path.starts_with(home) &&
        (path.size() == home.size() || path[home.size()] == '/')) {
        return QStringLiteral("~") + display_text(std::string_view(path).substr(home.size()));
    }
    return display_text(path);
}

} // namespace

// Rounds down to the largest unit that fits, taking a month as 30 days and a year as 365. For
// example, 7200 gives "2 hours ago", 40 days gives "1 month ago" and 400 days gives "1 year ago".
// Anything under a minute, a negative age included, reads "just now".
QString time_ago(std::int64_t seconds) {
    constexpr std::int64_t MINUTE = 60;
    constexpr std::int64_t HOUR = 60 * MINUTE;
    constexpr std::int64_t DAY = 24 * HOUR;
    const auto ago = [](std::int64_t count, const char* one, const char* many) {
        return translated(count == 1 ? one : many).arg(count);
    };
    if (seconds < MINUTE) {
        return QCoreApplication::translate("vazere::FindDescription", "just now");
    }
    if (seconds < HOUR) {
        return ago(seconds / MINUTE, QT_TRANSLATE_NOOP("vazere::FindDescription", "%1 minute ago"),
                   QT_TRANSLATE_NOOP("vazere::FindDescription", "%1 minutes ago"));
    }
    if (seconds < DAY) {
        return ago(seconds / HOUR, QT_TRANSLATE_NOOP("vazere::FindDescription", "%1 hour ago"),
                   QT_TRANSLATE_NOOP("vazere::FindDescription", "%1 hours ago"));
    }
    // Days run up to 29; from 30 days on, the text switches to months.
    if (seconds < 30 * DAY) {
        return ago(seconds / DAY, QT_TRANSLATE_NOOP("vazere::FindDescription", "%1 day ago"),
                   QT_TRANSLATE_NOOP("vazere::FindDescription", "%1 days ago"));
    }
    if (seconds < 365 * DAY) {
        return ago(seconds / (30 * DAY), QT_TRANSLATE_NOOP("vazere::FindDescription", "%1 month ago"),
                   QT_TRANSLATE_NOOP("vazere::FindDescription", "%1 months ago"));
    }
    return ago(seconds / (365 * DAY), QT_TRANSLATE_NOOP("vazere::FindDescription", "%1 year ago"),
               QT_TRANSLATE_NOOP("vazere::FindDescription", "%1 years ago"));
}

QString find_description(std::string_view category, std::string_view size_text, std::uint64_t size_bytes,
                         const FindFacts& facts, const std::string& home, std::int64_t now) {
    // Both sizes are compared as formatted text, so the scanner's own formatter is used for the
    // freed size.
    const QString freed = QString::fromStdString(VazereScanner::format_size(facts.freed_bytes));
    QString text = QCoreApplication::translate("vazere::FindDescription", "Frees %1 on disk").arg(freed);
    const QString apparent = QString::fromUtf8(size_text.data(), static_cast<qsizetype>(size_text.size()));
    // Sizes that format to the same words add no bracket. The hard-link wording is picked when
    // more than half of size_bytes is kept elsewhere: with size_bytes 1000, 501 kept elsewhere
    // picks it and 500 does not.
    if (apparent != freed) {
        // Hard links into a package store elsewhere are why a find can free far less than its size.
        text += facts.kept_elsewhere_bytes > size_bytes / 2
                    ? QCoreApplication::translate(
                          "vazere::FindDescription",
                          " (%1 of files, most of them hard links to files kept elsewhere)")
                          .arg(apparent)
                    : QCoreApplication::translate("vazere::FindDescription", " (%1 of files)").arg(apparent);
    }
    text += QStringLiteral(" \u00B7 ") + count_text(facts.files,
                                                    QT_TRANSLATE_NOOP("vazere::FindDescription", "%1 file"),
                                                    QT_TRANSLATE_NOOP("vazere::FindDescription", "%1 files"));
    // The age is clamped at zero, so a modification time later than now reads "just now". With no
    // newest time, "empty" is said only for a complete walk; an incomplete walk with no time adds
    // nothing in this place.
    if (facts.newest_mtime) {
        text += QStringLiteral(" \u00B7 ") +
                QCoreApplication::translate("vazere::FindDescription", "last changed %1")
                    .arg(time_ago(std::max<std::int64_t>(0, now - *facts.newest_mtime)));
    } else if (facts.complete) {
        text += QStringLiteral(" \u00B7 ") + QCoreApplication::translate("vazere::FindDescription", "empty");
    }
    // A link sentence takes the place of the unreadable-folders note, so an incomplete find that
    // is a link shows only the link line.
    if (facts.link_target) {
        const QString target = display_text(*facts.link_target);
        text += facts.link_holds_scan
                    ? QCoreApplication::translate("vazere::FindDescription",
                                                  "\nA link to %1, which holds this scan: not measured.")
                          .arg(target)
                    : QCoreApplication::translate("vazere::FindDescription",
                                                  "\nA link to %1: removing it is refused.")
                          .arg(target);
    } else if (!facts.complete) {
        text += QCoreApplication::translate(
            "vazere::FindDescription",
            "\nSome folders inside could not be read: it holds at least this much.");
    }
    // The mount and Git paths are shortened against the same home as the rest, so an empty home
    // leaves them whole.
    if (facts.first_mount) {
        text += QCoreApplication::translate("vazere::FindDescription",
                                            "\nHolds another file system at %1: removing stops there.")
                    .arg(short_path(*facts.first_mount, home));
    }
    if (facts.git_work_tree) {
        text += QCoreApplication::translate(
                    "vazere::FindDescription",
                    "\nInside the Git work tree %1: it may hold settings shared with the project.")
                    .arg(short_path(*facts.git_work_tree, home));
        // The tracked count has three cases. If the index was unreadable, the unknown sentence is
        // added. A count of zero adds nothing. Any other number adds the counted sentence, with "1
        // file" in the singular.
        if (!facts.git_tracked_files) {
            text += QLatin1Char(' ') +
                    QCoreApplication::translate(
                        "vazere::FindDescription",
                        "Git's index could not be read here: whether Git tracks files inside is unknown.");
        } else if (*facts.git_tracked_files != 0) {
            text += QLatin1Char(' ') +
                    count_text(
                        *facts.git_tracked_files,
                        QT_TRANSLATE_NOOP("vazere::FindDescription",
                                          "%1 file here is tracked by Git: removing it changes the project."),
                        QT_TRANSLATE_NOOP("vazere::FindDescription",
                                          "%1 files here are tracked by Git: removing them changes the "
                                          "project."));
        }
    }
    // find_category yields null for a category not in the table, and such a find gets no settings
    // warning even inside the home.
    const Category* record = find_category(category);
    if (facts.in_home && record != nullptr && record->settings_in_home) {
        text += QCoreApplication::translate(
            "vazere::FindDescription",
            "\nA tool's settings folder in your home: removing it can sign you out of the tool and lose its "
            "history.");
    }
    if (facts.installed_software) {
        text += QCoreApplication::translate(
            "vazere::FindDescription",
            "\nBelongs to installed software: removing it can break that software.");
    }
    return text;
}

} // namespace vazere
