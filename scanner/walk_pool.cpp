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
#include <thread>
#include <vector>

namespace vazere {

namespace {

// A match being measured, possibly in several parts on several threads.
struct PendingHit {
    ResidueHit hit;
    std::atomic<unsigned> parts{1};
    std::mutex mutex; // guards what the parts add up
    std::uint64_t bytes = 0;
    HardLinkTally links;

    void add(TreeMeasurer& part) {
        const std::lock_guard lock(mutex);
        bytes = saturating_add(bytes, part.total());
        add_measured(hit.facts, part.facts());
        links.merge(part.links());
    }
};

// A subtree for some thread: a directory to walk from, or part of a match to measure.
struct Task {
    UniqueFd fd;
    std::string path;                   // walk
    std::shared_ptr<PendingHit> target; // measure
};

class WalkPool {
public:
    WalkPool(const ScanRules& rules, const std::function<void(ResidueHit&&)>& on_hit,
             const WalkBudget& budget)
        : rules_(rules), on_hit_(on_hit), threads_(budget.threads), window_(budget.window) {}

    void run(UniqueFd root) {
        tasks_.push_back(Task{std::move(root), rules_.start_path(), nullptr});
        std::vector<std::thread> helpers;
        helpers.reserve(threads_ - 1);
        for (unsigned i = 1; i < threads_; ++i) {
            helpers.emplace_back([this] { work(false); });
        }
        work(true);
        for (auto& helper : helpers) {
            helper.join();
        }
        deliver_ready();
        if (consumer_error_) {
            std::rethrow_exception(consumer_error_);
        }
    }

private:
    // What one thread keeps between its tasks; nothing is allocated per directory.
    struct Worker {
        explicit Worker(std::size_t window) : stack(window), measurer(window) {}
        DirStack stack;
        DirReader reader;
        TreeMeasurer measurer;
        std::string shared_path;
        bool delivers = false;
    };

    void work(bool delivers) {
        Worker worker(window_);
        worker.delivers = delivers;
        Task task;
        while (next_task(task, delivers)) {
            try {
                if (task.target) {
                    measure(worker, std::move(task.fd), std::move(task.target), false);
                } else if (!stopped_.load(std::memory_order_relaxed)) {
                    walk(worker, std::move(task.fd), task.path);
                }
            } catch (const std::exception&) {
                // A failure ends the walk quietly, as a stop would; a match whose measuring
                // failed is never reported.
                stopped_.store(true);
            }
            task = Task{};
        }
    }

    // Waits for a task; false once every thread is out of work. The delivering thread also
    // hands measured hits to the consumer while it waits.
    bool next_task(Task& task, bool delivers) {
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
                wake_.notify_all();
                return false;
            }
            if (delivers && !ready_.empty()) {
                lock.unlock();
                deliver_ready();
                lock.lock();
                continue;
            }
            wake_.wait(lock);
        }
    }

    void update_wanted() {
        wanted_.store(static_cast<int>(idle_) - static_cast<int>(tasks_.size()), std::memory_order_relaxed);
    }

    bool others_want_work() const { return wanted_.load(std::memory_order_relaxed) > 0; }

    void share(Task&& task) {
        {
            const std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(task));
            update_wanted();
        }
        wake_.notify_all();
    }

    void walk(Worker& worker, UniqueFd root, const std::string& path) {
        DirStack& stack = worker.stack;
        stack.reset(std::move(root), path);
        do {
            if (!list_directory(stack, worker.reader)) {
                stack.discard_children();
                continue;
            }
            if (!rules_.hand_over(stack.path())) {
                stopped_.store(true);
            }
            if (stopped_.load(std::memory_order_relaxed)) {
                break;
            }
            match_children(rules_, stack, [&](std::string_view name, const std::string& category) {
                auto pending = std::make_shared<PendingHit>();
                pending->hit.category = category;
                pending->hit.path = join_path(stack.path(), name);
                rules_.before_measure(pending->hit.path);
                measure(worker, open_match(stack.fd(), name), std::move(pending), true);
            });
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
        stack.clear();
    }

    void measure(Worker& worker, UniqueFd root, std::shared_ptr<PendingHit> target, bool find_root) {
        TreeMeasurer& measurer = worker.measurer;
        measurer.begin(std::move(root), find_root);
        while (measurer.step()) {
            if (others_want_work()) {
                std::string unused;
                UniqueFd part = measurer.stack().take_shallowest_child(unused);
                if (part) {
                    target->parts.fetch_add(1, std::memory_order_relaxed);
                    share(Task{std::move(part), {}, target});
                }
            }
        }
        target->add(measurer);
        if (target->parts.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            ResidueHit hit = std::move(target->hit);
            hit.size_bytes = target->bytes;
            hit.facts.freed_bytes = saturating_add(hit.facts.freed_bytes, target->links.take_freed());
            hit.size_text = VazereScanner::format_size(hit.size_bytes);
            {
                const std::lock_guard lock(mutex_);
                ready_.push_back(std::move(hit));
                has_ready_.store(true, std::memory_order_relaxed);
            }
            wake_.notify_all();
        }
    }

    // On the calling thread only. A consumer that throws ends the walk like a stop; its error
    // reaches the caller once every thread has ended.
    void deliver_ready() {
        if (!has_ready_.load(std::memory_order_relaxed)) {
            return;
        }
        std::vector<ResidueHit> batch;
        {
            const std::lock_guard lock(mutex_);
            batch.swap(ready_);
            has_ready_.store(false, std::memory_order_relaxed);
        }
        if (consumer_error_) {
            return;
        }
        try {
            for (auto& hit : batch) {
                on_hit_(std::move(hit));
            }
        } catch (...) {
            consumer_error_ = std::current_exception();
            stopped_.store(true);
        }
    }

    const ScanRules& rules_;
    const std::function<void(ResidueHit&&)>& on_hit_;
    const unsigned threads_;
    const std::size_t window_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Task> tasks_;
    std::vector<ResidueHit> ready_;
    unsigned idle_ = 0;
    bool finished_ = false;
    // Idle threads without a task waiting for them; read without the lock as a hint.
    std::atomic<int> wanted_{0};
    std::atomic<bool> has_ready_{false};
    std::atomic<bool> stopped_{false};
    std::exception_ptr consumer_error_; // calling thread only
};

} // namespace

void walk_in_pool(const ScanRules& rules, UniqueFd root, const std::function<void(ResidueHit&&)>& on_hit,
                  const WalkBudget& budget) {
    WalkPool pool(rules, on_hit, budget);
    pool.run(std::move(root));
}

} // namespace vazere
