#pragma once

// What the keyboard and accessibility tests share: reading a widget's accessible interface, and
// recording the notices the window sends a screen reader.

#include "results_accessible.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QString>
#include <vector>

namespace vazere::test {

inline QAccessibleInterface* accessible(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

// One notice as a screen reader gets it, read at the moment it was sent.
struct Notice {
    QAccessible::Event type;
    QObject* object;
    QString name;               // of the interface the notice is about
    QAccessible::State changed; // for a state change
    QAccessible::State state;   // of the interface then
};

// Records the notices the window sends of its own, from its making to its end. (Qt drops every
// notice while no screen reader listens, which offscreen is always; its own widgets' notices
// cannot be seen here.)
class NoticeRecorder {
public:
    NoticeRecorder() {
        accessible_notice_watcher = [this](QAccessibleEvent& event) { record(event); };
    }
    NoticeRecorder(const NoticeRecorder&) = delete;
    NoticeRecorder& operator=(const NoticeRecorder&) = delete;
    ~NoticeRecorder() { accessible_notice_watcher = nullptr; }

    void clear() { notices_.clear(); }

    // The notices of `type`, optionally only those about interfaces named `name`.
    std::vector<Notice> of(QAccessible::Event type, const QString& name = {}) const {
        std::vector<Notice> found;
        for (const Notice& notice : notices_) {
            if (notice.type == type && (name.isNull() || notice.name == name)) {
                found.push_back(notice);
            }
        }
        return found;
    }

private:
    void record(QAccessibleEvent& event) {
        Notice notice{event.type(), event.object(), {}, {}, {}};
        if (QAccessibleInterface* iface = event.accessibleInterface()) {
            notice.name = iface->text(QAccessible::Name);
            notice.state = iface->state();
        }
        if (event.type() == QAccessible::StateChanged) {
            notice.changed = static_cast<QAccessibleStateChangeEvent&>(event).changedStates();
        }
        notices_.push_back(notice);
    }

    std::vector<Notice> notices_;
};

// The names of the actions an interface offers.
inline QStringList action_names(QAccessibleInterface* iface) {
    QAccessibleActionInterface* actions = iface != nullptr ? iface->actionInterface() : nullptr;
    return actions != nullptr ? actions->actionNames() : QStringList();
}

inline bool do_action(QAccessibleInterface* iface, const QString& action) {
    if (!action_names(iface).contains(action)) {
        return false;
    }
    iface->actionInterface()->doAction(action);
    return true;
}

} // namespace vazere::test
