#include "walk_pool.h"

#include "dir_reader.h"
#include "dir_stack.h"
#include "tree_measurer.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace vazere {

namespace {

// A find being measured, possibly in several parts on several threads.
struct PendingFind {
    ResidueItem find;
    FindKind kind;
    std::atomic<dev_t> find_dev{0}; // the find's own file system: set before a part is handed over
    std::atomic<unsigned> parts{1};
    std::atomic<bool> given_up{false}; // a part was left unmeasured after a stop
    std::mutex mutex;                  // guards what the parts add up
    std::uint64_t bytes = 0;
    HardLinkTally links;

    void add(TreeMeasurer& part) {
        const std::lock_guard lock(mutex);
        bytes = saturating_add(bytes, part.total());
        add_measured(find.facts, part.facts());
        links.merge(part.links());
    }
};

// A subtree for some thread: a directory to walk from, or part of a find to measure.
struct Task {
    UniqueFd fd;
    std::string path;                    // walk
    std::shared_ptr<PendingFind> target; // measure
};

// An idle thread waits on its own condition, so that one unit of work wakes one thread.
struct Waiter {
    std::condition_variable wake;
    bool woken = false;
};

class WalkPool {
public:
    WalkPool(const ScanRules& rules, const std::function<void(ResidueItem&&)>& on_find,
             const WalkBudget& budget, bool caller_only_delivers)
        : rules_(rules), on_find_(on_find), window_(budget.window), threads_(budget.threads),
          caller_only_delivers_(caller_only_delivers) {}

    void run(UniqueFd root) {
        tasks_.push_back(Task{std::move(root), rules_.start_path(), nullptr});
        const unsigned wanted = threads_;
        const unsigned helpers_wanted = caller_only_delivers_ ? wanted : wanted - 1;
        std::vector<std::thread> helpers;
        try {
            helpers.reserve(helpers_wanted);
            for (unsigned i = 1; i <= helpers_wanted; ++i) {
                rules_.before_thread_start(i);
                helpers.emplace_back([this] { work(false); });
            }
        } catch (const std::exception&) {
            // Out of threads or memory: the walk goes on with those it has, this one at least.
        }
        const bool caller_works = !caller_only_delivers_ || helpers.empty();
        {
            const std::lock_guard lock(mutex_);
            threads_ = (caller_works ? 1 : 0) + static_cast<unsigned>(helpers.size());
            wake_all();
        }
        if (caller_works) {
            work(true);
        } else {
            deliver_until_finished();
        }
        for (auto& helper : helpers) {
            helper.join();
        }
        deliver_ready();
        if (consumer_error_) {
            std::rethrow_exception(consumer_error_);
        }
        if (failure_) {
            std::rethrow_exception(failure_);
        }
    }

private:
    // What one thread keeps between its tasks; nothing is allocated per directory. The walk lists
    // with the measurer's buffer, which it never needs while a find is measured.
    struct Worker {
        explicit Worker(std::size_t window) : stack(window), measurer(window) {}
        DirStack stack;
        TreeMeasurer measurer;
        StopGrace::Mark grace;
        std::string shared_path;
        bool delivers = false;
    };

    void work(bool delivers) {
        std::unique_ptr<Worker> worker;
        try {
            worker = std::make_unique<Worker>(window_);
        } catch (const std::exception&) {
            fail();
            retire();
            return;
        }
        worker->delivers = delivers;
        Task task;
        while (next_task(task, delivers)) {
            try {
                if (task.target) {
                    measure(*worker, std::move(task.fd), std::move(task.target), false);
                } else if (!stopped_.load(std::memory_order_relaxed) &&
                           (task.path == rules_.start_path() || !rules_.stop_requested())) {
                    walk(*worker, std::move(task.fd), task.path);
                }
            } catch (const std::exception&) {
                // A failure ends the walk, as a stop would; a find whose measuring failed is never
                // reported, and the caller learns what ended the walk.
                fail();
            }
            task = Task{};
        }
    }

    void fail() {
        {
            const std::lock_guard lock(mutex_);
            if (!failure_) {
                failure_ = std::current_exception();
            }
        }
        stopped_.store(true);
    }

    // A thread that could not set itself up takes no part; the others no longer wait for it.
    void retire() {
        const std::lock_guard lock(mutex_);
        --threads_;
        wake_all();
    }

    // Waits for a task; false once every thread is out of work. The delivering thread also
    // hands measured finds to the consumer while it waits.
    bool next_task(Task& task, bool delivers) {
        Waiter waiter;
        std::unique_lock lock(mutex_);
        ++idle_;
        update_wanted();
        for (;;) {
            if (!tasks_.empty()) {
                task = std::move(tasks_.front());
                tasks_.pop_front();
                --idle_;
                update_wanted();
                return true;
            }
            if (idle_ == threads_ || finished_) {
                finished_ = true;
                wake_all();
                return false;
            }
            if (delivers && !ready_.empty()) {
                lock.unlock();
                deliver_ready();
                lock.lock();
                continue;
            }
            waiter.woken = false;
            if (delivers) {
                caller_waiting_ = &waiter;
            } else {
                waiting_.push_back(&waiter);
            }
            waiter.wake.wait(lock, [&] { return waiter.woken; });
        }
    }

    // The calling thread's part when it takes no task: hands over finds until every walking thread
    // is out of work.
    void deliver_until_finished() {
        Waiter waiter;
        std::unique_lock lock(mutex_);
        for (;;) {
            if (!ready_.empty()) {
                lock.unlock();
                deliver_ready();
                lock.lock();
                continue;
            }
            if (finished_ || threads_ == 0) {
                return;
            }
            waiter.woken = false;
            caller_waiting_ = &waiter;
            waiter.wake.wait(lock, [&] { return waiter.woken; });
        }
    }

    // With the lock held. The most recent waiter first: its caches are the warmest.
    void wake_one_helper() {
        Waiter* waiter = nullptr;
        if (!waiting_.empty()) {
            waiter = waiting_.back();
            waiting_.pop_back();
        } else {
            std::swap(waiter, caller_waiting_);
        }
        if (waiter != nullptr) {
            waiter->woken = true;
            waiter->wake.notify_one();
        }
    }

    void wake_caller() {
        if (caller_waiting_ != nullptr) {
            caller_waiting_->woken = true;
            caller_waiting_->wake.notify_one();
            caller_waiting_ = nullptr;
        }
    }

    void wake_all() {
        for (Waiter* waiter : waiting_) {
            waiter->woken = true;
            waiter->wake.notify_one();
        }
        waiting_.clear();
        wake_caller();
    }

    void update_wanted() {
        wanted_.store(static_cast<int>(idle_) - static_cast<int>(tasks_.size()), std::memory_order_relaxed);
    }

    bool others_want_work() const { return wanted_.load(std::memory_order_relaxed) > 0; }

    void share(Task&& task) {
        const std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
        update_wanted();
        wake_one_helper();
    }

    void walk(Worker& worker, UniqueFd root, const std::string& path) {
        DirStack& stack = worker.stack;
        stack.reset(std::move(root), path);
        bool first = true;
        do {
            // A directory that would only be stopped at once is not read: on a cold disk that read
            // can take longer than all the rest of a stop.
            if (!first && rules_.stop_requested()) {
                stopped_.store(true);
                break;
            }
            first = false;
            if (!list_directory(stack, worker.measurer.reader())) {
                stack.discard_children();
                continue;
            }
            if (!rules_.hand_over(stack.path())) {
                stopped_.store(true);
            }
            if (stopped_.load(std::memory_order_relaxed)) {
                break;
            }
            const bool whole =
                visit_subdirectories(rules_, stack, [&](std::string_view name, CategoryIndex category) {
                    auto pending = std::make_shared<PendingFind>();
                    pending->find.category = category;
                    pending->find.path = join_path(stack.path(), name);
                    rules_.before_measure(pending->find.path);
                    OpenedFind opened = open_find(rules_, stack, name);
                    pending->kind = std::move(opened.kind);
                    return measure(worker, std::move(opened.fd), std::move(pending), true);
                });
            if (!whole) {
                break;
            }
            if (others_want_work()) {
                UniqueFd child = stack.take_shallowest_child(worker.shared_path);
                if (child) {
                    share(Task{std::move(child), worker.shared_path, nullptr});
                }
            }
            if (worker.delivers) {
                deliver_ready();
            }
        } while (stack.advance());
        const int error = stack.error();
        stack.clear();
        if (error != 0) {
            throw std::system_error(error, std::generic_category(), "walking");
        }
    }

    // False when this part was given up after a stop.
    bool measure(Worker& worker, UniqueFd root, std::shared_ptr<PendingFind> target, bool find_root) {
        TreeMeasurer& measurer = worker.measurer;
        measurer.begin(std::move(root), find_root, target->find_dev.load(std::memory_order_relaxed));
        const bool whole = measure_within_grace(rules_, grace_, worker.grace, measurer, [&] {
            if (others_want_work()) {
                std::string unused;
                UniqueFd part = measurer.stack().take_shallowest_child(unused);
                if (part) {
                    target->find_dev.store(measurer.find_dev(), std::memory_order_relaxed);
                    target->parts.fetch_add(1, std::memory_order_relaxed);
                    share(Task{std::move(part), {}, target});
                }
            }
        });
        if (!whole) {
            target->given_up.store(true, std::memory_order_relaxed);
        }
        target->add(measurer);
        if (target->parts.fetch_sub(1, std::memory_order_acq_rel) == 1 &&
            !target->given_up.load(std::memory_order_relaxed)) {
            ResidueItem find = std::move(target->find);
            find.size_bytes = target->bytes;
            target->links.settle(find.facts);
            target->kind.apply(find);
            const std::lock_guard lock(mutex_);
            ready_.push_back(std::move(find));
            has_ready_.store(true, std::memory_order_relaxed);
            wake_caller();
        }
        return whole;
    }

    // On the calling thread only. A consumer that throws ends the walk like a stop; its error
    // reaches the caller once every thread has ended.
    void deliver_ready() {
        if (!has_ready_.load(std::memory_order_relaxed)) {
            return;
        }
        std::vector<ResidueItem> batch;
        {
            const std::lock_guard lock(mutex_);
            batch.swap(ready_);
            has_ready_.store(false, std::memory_order_relaxed);
        }
        if (consumer_error_) {
            return;
        }
        try {
            for (auto& find : batch) {
                on_find_(std::move(find));
            }
        } catch (...) {
            consumer_error_ = std::current_exception();
            stopped_.store(true);
        }
    }

    const ScanRules& rules_;
    const std::function<void(ResidueItem&&)>& on_find_;
    const std::size_t window_;

    std::mutex mutex_;
    unsigned threads_; // taking part, the caller's included when it works
    const bool caller_only_delivers_;
    std::deque<Task> tasks_;
    std::vector<ResidueItem> ready_;
    std::vector<Waiter*> waiting_;     // idle helpers
    Waiter* caller_waiting_ = nullptr; // the calling thread, when idle
    unsigned idle_ = 0;
    bool finished_ = false;
    std::exception_ptr failure_;
    // Idle threads without a task waiting for them; read without the lock as a hint.
    std::atomic<int> wanted_{0};
    std::atomic<bool> has_ready_{false};
    std::atomic<bool> stopped_{false};
    StopGrace grace_;
    std::exception_ptr consumer_error_; // calling thread only
};

} // namespace

void walk_in_pool(const ScanRules& rules, UniqueFd root, const std::function<void(ResidueItem&&)>& on_find,
                  const WalkBudget& budget, bool caller_only_delivers) {
    WalkPool pool(rules, on_find, budget, caller_only_delivers);
    pool.run(std::move(root));
}

} // namespace vazere
