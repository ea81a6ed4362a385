// The worker pool begins work a frame waits for before work queued
// earlier for later (sounds preloaded at launch).
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "engine/base/WorkerPool.h"

namespace {

// Jobs that block until opened, so that the workers stay busy.
class Gate {
public:
    void open()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    void pass()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
};

TEST(WorkerPoolTest, WorkSoonBeginsBeforeWorkLaterQueuedFirst)
{
    eng::WorkerPool& pool = eng::WorkerPool::instance();
    Gate gate;
    pool.setHeld(true);
    // More blocking jobs than there are workers: begun in queue order, they
    // would take every worker and leave the urgent one waiting behind.
    std::vector<std::shared_ptr<eng::BackgroundTask<int>>> later;
    for (int i = 0; i < 16; ++i)
        later.push_back(eng::startInBackground<int>([&gate] { gate.pass(); return 0; }, eng::Urgency::Later));
    std::mutex mutex;
    std::condition_variable ranChanged;
    bool ran = false;
    auto soon = eng::startInBackground<int>(
        [&] {
            std::lock_guard<std::mutex> lock(mutex);
            ran = true;
            ranChanged.notify_all();
            return 7;
        },
        eng::Urgency::Soon);
    pool.setHeld(false);
    bool ranOnAWorker = false;
    {
        // Not a timing: the bound only keeps a failure from hanging the run.
        std::unique_lock<std::mutex> lock(mutex);
        ranOnAWorker = ranChanged.wait_for(lock, std::chrono::seconds(30), [&] { return ran; });
    }
    gate.open();
    EXPECT_TRUE(ranOnAWorker) << "the urgent job waited behind the ones queued before it";
    EXPECT_EQ(soon->take(), 7);
    for (auto& task : later) EXPECT_EQ(task->take(), 0);
}

}  // namespace
