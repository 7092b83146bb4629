/*
 * Runs directory listings on a WorkerGroup and hands each result back through
 * post_to_event_thread, guarded by a QPointer to this lister. on() wraps a lister pointer into the
 * Lister callback the model calls.
 */
#include "child_lister.h"

#include "event_thread.h"

#include <QPointer>

namespace vazere {

ChildLister::ChildLister(QObject* parent) : QObject(parent) {}

void ChildLister::list(std::string path, std::function<void(EntryListing)> done) {
    workers_.start(
        [path = std::move(path), done = std::move(done), context = QPointer<QObject>(this)]() mutable {
            EntryListing listing = list_entries(path);
            post_to_event_thread(context, [done = std::move(done), listing = std::move(listing)]() mutable {
                done(std::move(listing));
            });
        });
}

Lister ChildLister::on(ChildLister* lister) {
    return [lister = QPointer<ChildLister>(lister)](const std::string& path,
                                                    std::function<void(EntryListing)> done) {
        // A Lister that outlives its ChildLister does nothing: `done` is dropped without ever
        // being called.
        if (lister) {
            lister->list(path, std::move(done));
        }
    };
}

} // namespace vazere
