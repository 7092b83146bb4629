#include "worker_thread.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace vazere {

namespace {

std::atomic<bool> let_go{false};

} // namespace

struct WorkerThread::State {
    std::mutex mutex;
    std::condition_variable returned;
    bool done = false;
};

WorkerThread::WorkerThread(std::function<void()> work) : state_(std::make_shared<State>()) {
    thread_ = std::thread([state = state_, work = std::move(work)] {
        work();
        {
            std::lock_guard lock(state->mutex);
            state->done = true;
        }
        state->returned.notify_all();
    });
}

WorkerThread::~WorkerThread() {
    join_within(LET_GO_AFTER);
}

bool WorkerThread::done() const {
    std::lock_guard lock(state_->mutex);
    return state_->done;
}

bool WorkerThread::join_within(std::chrono::milliseconds limit) {
    if (!thread_.joinable()) {
        return true;
    }
    bool returned = false;
    {
        std::unique_lock lock(state_->mutex);
        returned = state_->returned.wait_for(lock, limit, [this] { return state_->done; });
    }
    if (returned) {
        thread_.join(); // past its work: only the notification is left to return from
        return true;
    }
    let_go.store(true);
    thread_.detach();
    return false;
}

bool WorkerThread::any_let_go() {
    return let_go.load();
}

} // namespace vazere
