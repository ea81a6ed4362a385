// A few worker threads for slow, self-contained work started early and
// needed later (decoding pictures and sounds). A task's result is taken
// on the main thread; taking one that no worker has begun runs it right
// there instead of waiting behind the others. A build without threads
// (the browser's) has no workers: urgent work runs when submitted, the
// rest when taken or asked after.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace eng {

class BackgroundJob {
public:
    virtual ~BackgroundJob() = default;
    virtual void run() = 0;
};

// Work a frame will wait for begins before work needed later (sounds
// preloaded for a scene to come); within each, first come first begun.
enum class Urgency { Soon, Later };

class WorkerPool {
public:
    // The game's pool: as many workers as the machine spares (none in a
    // browser build without threads).
    static WorkerPool& instance();
    // A pool of its own (tests; 0 workers is the browser's way).
    explicit WorkerPool(unsigned workers);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;
    void submit(std::shared_ptr<BackgroundJob> job, Urgency urgency = Urgency::Later);
    // Takes back a job no worker has begun; true when it was still queued.
    bool withdraw(const BackgroundJob* job);
    // While held, workers begin no job (tests: work asked for before it began).
    void setHeld(bool held);
    // False in a build without threads: every job runs on the main thread.
    bool hasWorkers() const { return !workers_.empty(); }

private:
    static unsigned machineWorkers();
    void work();
    bool isHeld();

    std::mutex mutex_;
    std::condition_variable queueChanged_;
    std::vector<std::shared_ptr<BackgroundJob>> queue_;  // the Soon ones first
    std::size_t soonCount_ = 0;
    bool stopping_ = false;
    bool held_ = false;
    std::vector<std::thread> workers_;
};

// Work whose result is taken once.
template <class Result>
class BackgroundTask : public BackgroundJob {
public:
    explicit BackgroundTask(std::function<Result()> work, WorkerPool& pool = WorkerPool::instance())
        : work_(std::move(work)), pool_(pool)
    {
    }

    void run() override
    {
        begun_ = true;
        Result result = work_();
        std::lock_guard<std::mutex> lock(mutex_);
        result_ = std::move(result);
        done_ = true;
        doneChanged_.notify_all();
    }

    // The result is there to take without waiting. Without workers the
    // work runs here, once asked after.
    bool isDone()
    {
        if (!pool_.hasWorkers() && pool_.withdraw(this)) run();
        std::lock_guard<std::mutex> lock(mutex_);
        return done_;
    }
    // A worker (or a take) has started the work.
    bool hasBegun() const { return begun_; }
    // Waits for the result (running the work here when no worker began it).
    Result take()
    {
        if (pool_.withdraw(this)) run();
        std::unique_lock<std::mutex> lock(mutex_);
        doneChanged_.wait(lock, [this] { return done_; });
        return std::move(result_);
    }

private:
    std::function<Result()> work_;
    WorkerPool& pool_;
    std::mutex mutex_;
    std::condition_variable doneChanged_;
    bool done_ = false;
    std::atomic<bool> begun_{false};
    Result result_{};
};

// Starts `work` on a worker.
template <class Result>
std::shared_ptr<BackgroundTask<Result>> startInBackground(std::function<Result()> work,
                                                          Urgency urgency = Urgency::Later,
                                                          WorkerPool& pool = WorkerPool::instance())
{
    auto task = std::make_shared<BackgroundTask<Result>>(std::move(work), pool);
    pool.submit(task, urgency);
    return task;
}

}  // namespace eng
