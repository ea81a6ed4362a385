// Schedules run by the frames' dt only: per-frame updates, intervals and
// one-shots fire in the frame their time is reached; whatever an action or
// schedule call-back starts counts from the next frame; clean-up and a
// paused director stop them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTest.h"
#include "engine/actions/Basic.h"
#include "engine/actions/Composite.h"
#include "engine/director/Director.h"

namespace {

// The tests step time by hand with runFrames() and compare which frame each call-back ran in, not
// how long it took.
class SchedulerTest : public enginetest::StageTest {
protected:
    // Runs frames of dt, numbered from 1, and returns the numbers of the
    // frames in which `fired` grew.
    std::vector<int> firingFrames(const int& fired, int frames, float dt)
    {
        std::vector<int> result;
        for (int frame = 1; frame <= frames; ++frame) {
            int before = fired;
            runFrames(1, dt);
            // A counter that grows by two in one frame puts that frame in twice, so a double
            // firing shows up in the comparison.
            for (int i = before; i < fired; ++i) result.push_back(frame);
        }
        return result;
    }
};

TEST_F(SchedulerTest, OneShotFiresInTheFrameItsDelayIsReached)
{
    struct Case {
        float delay, dt;
        int frame;
    };
    // The frame is the first whose summed dt reaches the delay: for 2.0 s at 0.3 s, six frames
    // give 1.8 and the seventh 2.1. Pairs such as 0.8 s at 0.1 s land right on the delay, where
    // float rounding must not cost an extra frame. A delay of 0 fires in the next frame, not
    // inside scheduleOnce().
    const Case cases[] = {{0.5f, 0.25f, 2}, {0.5f, 0.1f, 5}, {1.0f, 1.0f / 60, 60}, {0.3f, 0.25f, 2},
                          {0, 0.25f, 1},    {0.8f, 0.1f, 8}, {2.0f, 0.3f, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE("delay " + std::to_string(c.delay) + " dt " + std::to_string(c.dt));
        eng::Node* node = nodeOnStage();
        int fired = 0;
        node->scheduleOnce("once", [&](float) { ++fired; }, c.delay);
        // Five frames beyond the expected one show that it does not fire again.
        EXPECT_EQ(firingFrames(fired, c.frame + 5, c.dt), std::vector<int>{c.frame});
        EXPECT_FALSE(node->isScheduled("once"));
    }
}

TEST_F(SchedulerTest, IntervalsFireRepeatPlusOneTimesAfterTheirDelay)
{
    struct Case {
        const char* name;
        float interval;
        unsigned repeat;
        float delay, dt;
        int frames;
        std::vector<int> firing;
    };
    const unsigned forever = eng::Scheduler::kRepeatForever;
    // Without a delay the first firing comes after one full interval: 0.2 s at dt 0.1 fires in
    // frame 2, and repeat 2 adds frames 4 and 6. A delay replaces that first wait: 1.0 s gives
    // frame 10, then every 0.3 s gives 13 and 16. In the last case 0.25 s spans two intervals of
    // 0.1 s, yet the handler runs once.
    const Case cases[] = {
        {"every frame", 0, forever, 0, 0.1f, 4, {1, 2, 3, 4}},
        {"every 0.2 s, three times", 0.2f, 2, 0, 0.1f, 10, {2, 4, 6}},
        {"after a delay", 0.5f, forever, 0.25f, 0.25f, 6, {1, 3, 5}},
        {"once after a delay, then twice", 0.3f, 2, 1.0f, 0.1f, 20, {10, 13, 16}},
        {"at most once a frame", 0.1f, forever, 0, 0.25f, 3, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Node* node = nodeOnStage();
        int fired = 0;
        node->schedule("tick", [&](float) { ++fired; }, c.interval, c.repeat, c.delay);
        EXPECT_EQ(firingFrames(fired, c.frames, c.dt), c.firing);
        // The endless schedules hold a reference to this round's `fired`, so they must end before
        // it goes out of scope.
        node->removeFromParentAndCleanup(true);
    }
}

class Updater : public eng::Node {
public:
    // The log is only borrowed and must outlive the updater's last update.
    static Updater* create(std::string name, std::vector<std::string>* log)
    {
        Updater* updater = eng::createAutoreleased<Updater>();
        updater->name_ = std::move(name);
        updater->log_ = log;
        return updater;
    }
    // std::to_string prints six decimals, which is why the expected entries read "0.500000".
    void update(float dt) override { log_->push_back(name_ + " " + std::to_string(dt)); }

private:
    std::string name_;
    std::vector<std::string>* log_ = nullptr;
};

TEST_F(SchedulerTest, PerFrameUpdatesRunByPriorityThenInOrderOfScheduling)
{
    std::vector<std::string> log;
    Updater* late = Updater::create("late", &log);
    Updater* early = Updater::create("early", &log);
    Updater* second = Updater::create("second", &log);
    for (eng::Node* node : {static_cast<eng::Node*>(late), static_cast<eng::Node*>(early), static_cast<eng::Node*>(second)})
        scene_->addChild(node);
    // Scheduled last to first on purpose: `early` and `second` share -5 and keep the order in
    // which they were scheduled, while `late` runs after both despite being scheduled before them.
    late->scheduleUpdateWithPriority(5);
    early->scheduleUpdateWithPriority(-5);
    second->scheduleUpdateWithPriority(-5);
    runFrames(1, 0.5f);
    EXPECT_EQ(log, (std::vector<std::string>{"early 0.500000", "second 0.500000", "late 0.500000"}));
    early->unscheduleUpdate();
    log.clear();
    runFrames(1, 0.25f);
    EXPECT_EQ(log, (std::vector<std::string>{"second 0.250000", "late 0.250000"}));
}

// An action's call-back at 0.5 s schedules a one-shot of 0.5 s; a one-shot
// at 0.5 s runs a 0.5 s action and another one-shot. All of them are due at
// 1 s, so all run in the fourth frame of 0.25 s.
TEST_F(SchedulerTest, WhatACallBackStartsCountsFromTheNextFrame)
{
    eng::Node* node = nodeOnStage();
    int frame = 0;
    std::vector<std::string> log;
    // Captures `frame` by reference, so an entry carries the frame in which the call-back runs,
    // not the one in which it was made.
    auto note = [&](const std::string& what) { log.push_back(what + " " + std::to_string(frame)); };
    node->runAction(eng::Sequence::create({eng::DelayTime::create(0.5f), eng::CallFunc::create([&] {
        note("action call-back");
        node->scheduleOnce("after action", [&](float) { note("one-shot after action"); }, 0.5f);
    })}));
    node->scheduleOnce("first", [&](float) {
        note("one-shot");
        node->runAction(eng::Sequence::create(
            {eng::DelayTime::create(0.5f), eng::CallFunc::create([&] { note("action after one-shot"); })}));
        node->scheduleOnce("after one-shot", [&](float) { note("one-shot after one-shot"); }, 0.5f);
    }, 0.5f);
    // The loop counts with the same `frame` that note() reads. Six frames go two beyond the last
    // expected firing.
    for (frame = 1; frame <= 6; ++frame) runFrames(1, 0.25f);
    // Within a frame actions are stepped before schedules, so the actions' entries come first in
    // frames 2 and 4. The two one-shots of frame 4 follow the order in which they were scheduled
    // in frame 2.
    EXPECT_EQ(log, (std::vector<std::string>{"action call-back 2", "one-shot 2", "action after one-shot 4",
                                             "one-shot after action 4", "one-shot after one-shot 4"}));
}

// A call-back of one node's action starts an action on another node; the
// new action first moves in the next frame, whether the other node's
// actions are stepped before or after the call-back's in a frame.
TEST_F(SchedulerTest, ActionStartedByAnotherNodesCallBackFirstMovesInTheNextFrame)
{
    for (bool otherFirst : {true, false}) {
        SCOPED_TRACE(otherFirst ? "other node stepped first" : "other node stepped later");
        eng::Node* caller = nodeOnStage();
        eng::Node* other = nodeOnStage();
        // The long delay gives a node its place among the stepped nodes; calling this before or
        // after the caller's runAction() decides which of the two is stepped first.
        auto keepBusy = [](eng::Node* n) { n->runAction(eng::DelayTime::create(10)); };
        if (otherFirst) keepBusy(other);
        caller->runAction(eng::Sequence::create({eng::DelayTime::create(0.5f), eng::CallFunc::create([other] {
                                                     other->runAction(eng::MoveBy::create(0.5f, {100, 0}));
                                                 })}));
        if (!otherFirst) keepBusy(other);
        std::vector<float> xs;
        for (int frame = 0; frame < 4; ++frame) {
            runFrames(1, 0.25f);
            xs.push_back(other->getPosition().x);
        }
        // The call-back runs in frame 2, and the move covers 50 in each later frame. A move
        // stepped already in frame 2 would give 50 there.
        EXPECT_EQ(xs, (std::vector<float>{0, 0, 50, 100}));
        // The ten-second delays would otherwise run on into the second round.
        caller->removeFromParentAndCleanup(true);
        other->removeFromParentAndCleanup(true);
    }
}

TEST_F(SchedulerTest, CleanupStopsSchedulesAndActionsAndLeavingWithoutItPausesThem)
{
    eng::Node* node = nodeOnStage();
    int ticks = 0;
    node->schedule("tick", [&](float) { ++ticks; });
    node->runAction(eng::MoveBy::create(1, {100, 0}));
    runFrames(1, 0.25f);
    ASSERT_EQ(ticks, 1);

    // Removal drops the parent's reference, so the test holds its own until the release() at the
    // end.
    node->retain();
    // Passing false keeps the schedule and the action, merely paused.
    node->removeFromParentAndCleanup(false);
    runFrames(2, 0.25f);
    EXPECT_EQ(ticks, 1) << "paused off stage";
    EXPECT_EQ(node->getPosition().x, 25.0f);
    scene_->addChild(node);
    runFrames(1, 0.25f);
    EXPECT_EQ(ticks, 2) << "resumed on stage";
    // The move resumes from 25: the two frames off stage are not made up.
    EXPECT_EQ(node->getPosition().x, 50.0f);

    node->removeFromParentAndCleanup(true);
    EXPECT_FALSE(node->isScheduled("tick"));
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    // Coming back on stage resumes only what was paused; after a clean-up there is nothing to
    // resume.
    scene_->addChild(node);
    runFrames(2, 0.25f);
    EXPECT_EQ(ticks, 2) << "clean-up ended them for good";
    EXPECT_EQ(node->getPosition().x, 50.0f);
    node->release();
}

TEST_F(SchedulerTest, PausedDirectorRunsNeitherActionsNorSchedules)
{
    eng::Node* node = nodeOnStage();
    int ticks = 0;
    node->schedule("tick", [&](float) { ++ticks; }, 0.25f);
    node->runAction(eng::MoveBy::create(1, {100, 0}));
    runFrames(1, 0.25f);
    double time = eng::Director::instance().getTotalTime();
    eng::Director::instance().pause();
    runFrames(3, 0.25f);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(node->getPosition().x, 25.0f);
    EXPECT_EQ(eng::Director::instance().getTotalTime(), time);
    eng::Director::instance().resume();
    // The 0.75 s spent paused do not count, so one more frame brings just the second tick and the
    // second quarter of the move.
    runFrames(1, 0.25f);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(node->getPosition().x, 50.0f);
}

TEST_F(SchedulerTest, HandlerMayUnscheduleItselfAndScheduleAgain)
{
    eng::Node* node = nodeOnStage();
    std::vector<std::string> log;
    node->schedule("a", [&](float) {
        log.push_back("a");
        // The handler goes on using its captures after unscheduling itself, so the scheduler has
        // to keep it alive until it returns.
        node->unschedule("a");
        node->scheduleOnce("a", [&](float) { log.push_back("a again"); }, 0.5f);
    }, 0.25f);
    // The first "a" runs in frame 1 and the one-shot 0.5 s later in frame 3; the remaining frames
    // show that the old interval is gone although the name was reused.
    runFrames(5, 0.25f);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "a again"}));
    EXPECT_FALSE(node->isScheduled("a"));
}

}  // namespace
