// The worker pool begins work a frame waits for before work queued
// earlier for later (sounds preloaded at launch). Without workers (the
// browser's build) every job runs on the calling thread, each exactly once.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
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

// Without workers: whether a job has run once submitted and once the pool
// is released; whatever it did, taking it gives its result, run once.
struct NoWorkerCase {
    const char* name;
    eng::Urgency urgency;
    bool held;
    bool ranAtSubmit;
    bool ranWhenReleased;
};

class WorkerPoolWithoutWorkersTest : public ::testing::TestWithParam<NoWorkerCase> {};

TEST_P(WorkerPoolWithoutWorkersTest, RunsEachJobOnceOnTheCallingThread)
{
    const NoWorkerCase& c = GetParam();
    eng::WorkerPool pool(0);
    ASSERT_FALSE(pool.hasWorkers());
    pool.setHeld(c.held);
    std::atomic<int> runs{0};
    const std::thread::id caller = std::this_thread::get_id();
    std::thread::id ranOn;
    auto task = eng::startInBackground<int>(
        [&] {
            ++runs;
            ranOn = std::this_thread::get_id();
            return 7;
        },
        c.urgency, pool);
    EXPECT_EQ(runs, c.ranAtSubmit ? 1 : 0) << "at submit";
    pool.setHeld(false);
    EXPECT_EQ(runs, c.ranWhenReleased ? 1 : 0) << "once released";
    EXPECT_EQ(task->take(), 7);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ranOn, caller);
    EXPECT_FALSE(pool.withdraw(task.get())) << "the pool still holds a job that ran";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WorkerPoolWithoutWorkersTest,
    ::testing::Values(NoWorkerCase{"SoonRunsAtSubmit", eng::Urgency::Soon, false, true, true},
                      NoWorkerCase{"LaterRunsWhenTaken", eng::Urgency::Later, false, false, false},
                      NoWorkerCase{"HeldSoonRunsWhenReleased", eng::Urgency::Soon, true, false, true},
                      NoWorkerCase{"HeldLaterRunsWhenTaken", eng::Urgency::Later, true, false, false}),
    [](const ::testing::TestParamInfo<NoWorkerCase>& info) { return std::string(info.param.name); });

TEST(WorkerPoolTest, WithoutWorkersAskingAfterLaterWorkRunsIt)
{
    eng::WorkerPool pool(0);
    std::atomic<int> runs{0};
    auto task = eng::startInBackground<int>([&] { return ++runs; }, eng::Urgency::Later, pool);
    EXPECT_FALSE(task->hasBegun());
    EXPECT_TRUE(task->isDone());
    EXPECT_TRUE(task->isDone());
    EXPECT_EQ(task->take(), 1);
    EXPECT_EQ(runs, 1);
}

TEST(WorkerPoolTest, WithoutWorkersAPoolGoneWithQueuedWorkRunsNoneAndLetsThemGo)
{
    std::atomic<int> runs{0};
    std::vector<std::shared_ptr<eng::BackgroundTask<int>>> tasks;
    {
        eng::WorkerPool pool(0);
        pool.setHeld(true);
        for (eng::Urgency urgency : {eng::Urgency::Soon, eng::Urgency::Later})
            tasks.push_back(eng::startInBackground<int>([&] { return ++runs; }, urgency, pool));
    }
    EXPECT_EQ(runs, 0);
    for (const auto& task : tasks) {
        EXPECT_FALSE(task->hasBegun());
        EXPECT_EQ(task.use_count(), 1) << "the pool kept a job after it was gone";
    }
}

}  // namespace
