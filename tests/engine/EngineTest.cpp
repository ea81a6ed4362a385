/*
 * Holds the log capture, the engine fixture and the life-cycle layer together. SetUp brings the
 * director to a known state and then notes how many engine objects are alive; TearDown drops the
 * host and expects that same number again. In between, tests turn the main loop by hand, with a
 * frame time they choose.
 */
#include "EngineTest.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Pictures.h"
#include "engine/storage/FileUtils.h"

namespace enginetest {

LogLines::LogLines()
{
    // The sink keeps this object's address, so the object must stay in place until the destructor
    // takes the sink away.
    eng::Log::setSink([this](const std::string& line) { lines_.push_back(line); });
}

LogLines::~LogLines()
{
    eng::Log::setSink(nullptr);
}

int LogLines::count(const std::string& line) const
{
    return static_cast<int>(std::count(lines_.begin(), lines_.end(), line));
}

int LogLines::countContaining(const std::string& fragment) const
{
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const std::string& line) {
        return line.find(fragment) != std::string::npos;
    }));
}

int LogLines::countStartingWith(const std::string& prefix) const
{
    // A line shorter than the prefix compares unequal; an empty prefix matches every line.
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const std::string& line) {
        return line.compare(0, prefix.size(), prefix) == 0;
    }));
}

void EngineTest::SetUp()
{
    host_.emplace(nullptr, eng::Size{640, 960});
    eng::Director& director = eng::Director::instance();
    director.setDesignResolutionSize(320, 480, eng::ResolutionPolicy::FixedWidth);
    director.setContentScaleFactor(2);
    director.getTouchDispatcher().setDispatchEvents(true);
    eng::FileUtils::instance().setSearchPaths({});
    eng::Pictures::resetMissingLog();
    // Taken last, as the baseline for TearDown, where the count must match exactly: fewer objects
    // fail as well as more.
    liveAtStart_ = eng::Ref::liveCount();
}

void EngineTest::TearDown()
{
    host_.reset();
    eng::Director& director = eng::Director::instance();
    EXPECT_EQ(eng::Ref::liveCount(), liveAtStart_) << "engine objects left after Director::end()";
    EXPECT_EQ(director.getTouchDispatcher().handlerCount(), 0u);
}

eng::Scene* EngineTest::runNewScene()
{
    eng::Scene* scene = eng::Scene::create();
    eng::Director& director = eng::Director::instance();
    if (director.getRunningScene()) {
        director.replaceScene(scene);
        // A frame of zero seconds carries out the replacement before returning, without moving
        // time on.
        director.mainLoop(0);
    } else {
        director.runWithScene(scene);
    }
    return scene;
}

void EngineTest::runFrames(int count, float dt)
{
    for (int i = 0; i < count; ++i) eng::Director::instance().mainLoop(dt);
}

int EngineTest::framesUntil(const std::function<bool()>& done, float dt, int limit)
{
    for (int frame = 1; frame <= limit; ++frame) {
        eng::Director::instance().mainLoop(dt);
        // Checked only after a frame, so a condition that already holds at the call gives 1, not
        // 0.
        if (done()) return frame;
    }
    return 0;
}

LifeCycleLayer* LifeCycleLayer::create(std::string name, std::vector<std::string>* log)
{
    return eng::createAutoreleased<LifeCycleLayer>(std::move(name), log);
}

bool LifeCycleLayer::init(std::string name, std::vector<std::string>* log)
{
    if (!Layer::init()) return false;
    name_ = std::move(name);
    // Not owned: the list must outlive the layer's last call-back, which can come as late as
    // TearDown.
    log_ = log;
    return true;
}

void LifeCycleLayer::onEnter()
{
    log_->push_back(name_ + " enter");
    Layer::onEnter();
}

void LifeCycleLayer::onEnterTransitionDidFinish()
{
    log_->push_back(name_ + " transition finished");
    Layer::onEnterTransitionDidFinish();
}

void LifeCycleLayer::onExitTransitionDidStart()
{
    log_->push_back(name_ + " exit starts");
    Layer::onExitTransitionDidStart();
}

void LifeCycleLayer::onExit()
{
    log_->push_back(name_ + " exit");
    Layer::onExit();
}

}  // namespace enginetest
