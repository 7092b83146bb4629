#pragma once

#include "entry_listing.h"
#include "worker_thread.h"

#include <QObject>
#include <functional>
#include <memory>
#include <string>

namespace vazere {

// Lists a directory for the model and hands the listing to `done` on the event thread, perhaps
// before it returns.
using Lister = std::function<void(const std::string& path, std::function<void(EntryListing)> done)>;

// Lists each directory on a worker thread of its own, so that a directory on a file system that
// stopped answering holds up nothing but its own listing. Used on the event thread only.
class ChildLister : public QObject {
    Q_OBJECT

public:
    // Going, it waits for the listings still running and lets go those that do not end in time;
    // their listings are dropped.
    explicit ChildLister(QObject* parent = nullptr);

    // Lists `path` on a worker; `done` runs on the event thread while this object lives.
    void list(std::string path, std::function<void(EntryListing)> done);

    // A Lister that calls list() on `lister`.
    static Lister on(ChildLister* lister);

private:
    WorkerGroup workers_;
};

} // namespace vazere
