#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace vazere {

// A thread that its owner waits for. The work must co-own everything it uses: a worker that is
// let go (see join_within) may still run after its owner, and the window, are gone.
class WorkerThread {
public:
    explicit WorkerThread(std::function<void()> work);
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;
    // Waits for the work as join_within(LET_GO_AFTER) does.
    ~WorkerThread();

    // How long an owner that ends waits for a worker it has asked to stop.
    static constexpr std::chrono::milliseconds LET_GO_AFTER{1000};
    // How long after a stop an owner waits for its worker's result before taking the worker as
    // held by a file system that stopped answering, and going on without it.
    static constexpr std::chrono::milliseconds UNANSWERED_AFTER{700};

    // True once the work has returned.
    bool done() const;

    // Waits up to `limit` for the work to return, then joins the thread. A worker still inside a
    // call that does not return (a file system that stopped answering holds it in the kernel, and
    // no signal gets it out) is let go instead: the one place a worker thread is detached. True
    // when the thread was joined.
    bool join_within(std::chrono::milliseconds limit);

    // True while a worker of this process that was let go has not returned: the process must not
    // run its static destructors under it.
    static bool any_let_go();

private:
    struct State;
    std::shared_ptr<State> state_;
    std::thread thread_;
};

// The workers of one owner: the current one, and any it stopped waiting for that have not
// returned yet.
class WorkerGroup {
public:
    WorkerGroup() = default;
    WorkerGroup(const WorkerGroup&) = delete;
    WorkerGroup& operator=(const WorkerGroup&) = delete;
    // Waits for them all until one deadline, LET_GO_AFTER from now or an EndingTogether's, and
    // lets go the rest: the owner has asked them to stop, and the ones still running then are
    // stuck in the kernel.
    ~WorkerGroup();

    // Starts `work` on a new worker, after joining those that have returned.
    void start(std::function<void()> work);

private:
    std::vector<std::unique_ptr<WorkerThread>> workers_;
};

// While one lives, every WorkerGroup that ends waits for its workers until the same deadline,
// LET_GO_AFTER after it was made, rather than each for LET_GO_AFTER of its own: a window whose
// parts are stuck on the same file system goes away in one wait. One at a time.
class EndingTogether {
public:
    EndingTogether();
    EndingTogether(const EndingTogether&) = delete;
    EndingTogether& operator=(const EndingTogether&) = delete;
    ~EndingTogether();
};

} // namespace vazere
