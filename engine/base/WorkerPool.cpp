#include "engine/base/WorkerPool.h"

#include <algorithm>

namespace eng {

WorkerPool& WorkerPool::instance()
{
    static WorkerPool pool(machineWorkers());
    return pool;
}

unsigned WorkerPool::machineWorkers()
{
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // A browser build without threads: no workers, the work runs on the
    // main thread (see submit).
    return 0;
#else
    // The main thread draws meanwhile: leave it a core.
    const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
    return std::min(4u, cores - 1);
#endif
}

WorkerPool::WorkerPool(unsigned workers)
{
    for (unsigned i = 0; i < workers; ++i) workers_.emplace_back([this] { work(); });
}

WorkerPool::~WorkerPool()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        // Jobs not yet begun are dropped; join still waits for those running.
        queue_.clear();
        soonCount_ = 0;
    }
    queueChanged_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

void WorkerPool::submit(std::shared_ptr<BackgroundJob> job, Urgency urgency)
{
    // Without workers, work a frame waits for runs at once; later work
    // waits to be taken (or asked after: BackgroundTask::isDone).
    if (!hasWorkers() && urgency == Urgency::Soon && !isHeld()) {
        job->run();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (urgency == Urgency::Soon) {
            queue_.insert(queue_.begin() + static_cast<std::ptrdiff_t>(soonCount_), std::move(job));
            ++soonCount_;
        } else {
            queue_.push_back(std::move(job));
        }
    }
    queueChanged_.notify_one();
}

bool WorkerPool::withdraw(const BackgroundJob* job)
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = std::find_if(queue_.begin(), queue_.end(), [job](const auto& queued) { return queued.get() == job; });
    if (it == queue_.end()) return false;
    if (it - queue_.begin() < static_cast<std::ptrdiff_t>(soonCount_)) --soonCount_;
    queue_.erase(it);
    return true;
}

void WorkerPool::setHeld(bool held)
{
    std::vector<std::shared_ptr<BackgroundJob>> soon;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        held_ = held;
        if (!held && !hasWorkers()) {
            soon.assign(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(soonCount_));
            queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(soonCount_));
            soonCount_ = 0;
        }
    }
    queueChanged_.notify_all();
    for (const auto& job : soon) job->run();
}

bool WorkerPool::isHeld()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return held_;
}

void WorkerPool::work()
{
    for (;;) {
        std::shared_ptr<BackgroundJob> job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            queueChanged_.wait(lock, [this] { return stopping_ || (!held_ && !queue_.empty()); });
            if (stopping_) return;
            job = std::move(queue_.front());
            queue_.erase(queue_.begin());
            // The front job is a Soon one whenever any are queued.
            if (soonCount_ > 0) --soonCount_;
        }
        // Nobody will take the result of a job whose owners are gone.
        if (job.use_count() > 1) job->run();
    }
}

}  // namespace eng
