// Shared pieces of the engine tests: a fixture that resets the director's
// state and checks that a test leaks no engine object (also with a scene
// already running), a log capture, and a layer that reports its life-cycle
// call-backs. Tests that need textures run on the headless platform
// (support/HeadlessFixture.h).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/host/Host.h"
#include "engine/scene/Layer.h"

namespace enginetest {

inline const std::string kDataDir = std::string(SW_SOURCE_DIR) + "/tests/data/engine";

// The log lines written while it lives.
class LogLines {
public:
    LogLines();
    ~LogLines();
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;
    // Lines equal to `line`.
    int count(const std::string& line) const;
    // Lines that contain `fragment`.
    int countContaining(const std::string& fragment) const;
    int countStartingWith(const std::string& prefix) const;
    const std::vector<std::string>& lines() const { return lines_; }

private:
    std::vector<std::string> lines_;
};

// Resets the director (640 x 960 frame, 320 x 480 design size, content
// scale 2, running, touches on, no platform, no search paths) and, after
// the test, ends it and expects every engine object to be gone.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new scene, run by the director (the previous one leaves first).
    eng::Scene* runNewScene();
    // `count` frames of dt seconds.
    void runFrames(int count, float dt);
    // Frames of dt until `done` holds after one: its 1-based number, or 0
    // when it does not within `limit` frames.
    int framesUntil(const std::function<bool()>& done, float dt, int limit = 1000);

    std::size_t liveAtStart_ = 0;

private:
    std::optional<eng::Host> host_;
};

// EngineTest with a scene running from the start, for what runs on nodes.
class StageTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        scene_ = runNewScene();
    }

    // A new node, a child of the running scene.
    eng::Node* nodeOnStage()
    {
        eng::Node* node = eng::Node::create();
        scene_->addChild(node);
        return node;
    }

    eng::Scene* scene_ = nullptr;
};

// A layer that writes "NAME enter", "NAME transition finished", "NAME exit
// starts" and "NAME exit" for its life-cycle call-backs.
class LifeCycleLayer : public eng::Layer {
public:
    static LifeCycleLayer* create(std::string name, std::vector<std::string>* log);
    using Layer::init;
    bool init(std::string name, std::vector<std::string>* log);
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;

private:
    std::string name_;
    std::vector<std::string>* log_ = nullptr;
};

}  // namespace enginetest
