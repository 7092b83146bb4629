/*
 * Runs work on threads that owners wait for only so long. Each thread shares a locked State with
 * its worker, marking done once its work and captures are gone; join_within joins it, or detaches
 * it and counts it in a process-wide tally until its work returns. A WorkerGroup joins finished
 * workers on start and ends them all against one deadline, which an EndingTogether can share
 * across groups.
 */
#include "worker_thread.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>

namespace vazere {

namespace {

// Workers let go whose work has not returned yet.
std::atomic<int> let_go_running{0};
// An EndingTogether's deadline since the clock's epoch; zero while none lives.
std::atomic<std::chrono::steady_clock::duration::rep> shared_deadline{0};

} // namespace

struct WorkerThread::State {
    std::mutex mutex;
    std::condition_variable returned;
    bool done = false;
    bool let_go = false;
};

WorkerThread::WorkerThread(std::function<void()> work) : state_(std::make_shared<State>()) {
    thread_ = std::thread([state = state_, work = std::move(work)]() mutable {
        work();
        work = nullptr; // what it holds goes before the worker counts as returned
        {
            std::lock_guard lock(state->mutex);
            state->done = true;
            // Read under the same lock join_within sets let_go under, so each let-go counted up is
            // counted down once.
            if (state->let_go) {
                let_go_running.fetch_sub(1);
            }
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
    {
        std::unique_lock lock(state_->mutex);
        // The predicate is checked before waiting, so a zero limit still joins a worker already
        // done.
        if (!state_->returned.wait_for(lock, limit, [this] { return state_->done; })) {
            state_->let_go = true;
            let_go_running.fetch_add(1);
            lock.unlock();
            // Counted before detaching, so any_let_go stays true until this work returns.
            thread_.detach();
            return false;
        }
    }
    thread_.join(); // past its work: only the notification is left to return from
    return true;
}

bool WorkerThread::any_let_go() {
    return let_go_running.load() > 0;
}

WorkerGroup::~WorkerGroup() {
    auto deadline = std::chrono::steady_clock::now() + WorkerThread::LET_GO_AFTER;
    if (const auto shared = shared_deadline.load(); shared != 0) {
        deadline = std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(shared));
    }
    for (auto& worker : workers_) {
        // Each worker gets only what is left of the one deadline, never below zero: of 1000 ms, a
        // first worker taking 600 ms leaves 400 ms.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(std::max(
            deadline - std::chrono::steady_clock::now(), std::chrono::steady_clock::duration::zero()));
        worker->join_within(left);
    }
}

void WorkerGroup::start(std::function<void()> work) {
    // Only finished workers are removed; their join needs no wait, and the destructor then finds
    // nothing to join.
    std::erase_if(workers_, [](const std::unique_ptr<WorkerThread>& worker) {
        return worker->done() && worker->join_within(std::chrono::milliseconds(0));
    });
    workers_.push_back(std::make_unique<WorkerThread>(std::move(work)));
}

EndingTogether::EndingTogether() {
    const auto deadline = std::chrono::steady_clock::now() + WorkerThread::LET_GO_AFTER;
    shared_deadline.store(deadline.time_since_epoch().count());
}

EndingTogether::~EndingTogether() {
    shared_deadline.store(0);
}

} // namespace vazere
