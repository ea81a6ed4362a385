// The tests' own stage and the fixture that plays it headless.
//
// TestStage is a small day stage written the way the real ones are: it
// opens close-ups with addPickUpLayer(n, 10000), adds a lock panel to
// close-ups 4 and 15, extends scene 0 with a sprite behind the background
// and a second hot-spot menu, switches its menus in setSceneTouchEnable,
// and writes down the hot-spot taps and tablet outcomes it receives. Its
// day is given to it (there is no game scene in these tests).
//
// StageTest runs it in a scene on the headless platform with small PNG
// pictures written into a temporary asset folder, and taps it through
// the engine's touch dispatcher.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"
#include "objects/LogCapture.h"
#include "stage/DialLockStageLayer.h"
#include "support/HeadlessFixture.h"
#include "support/ScratchDirectory.h"

class TestStage : public DialLockStageLayer {
public:
    static constexpr int kExtraMenuTag = 2001;
    static constexpr int kBehindBackgroundTag = 20;
    static constexpr int kExtraItemTag = 16;

    static TestStage* create(int day, bool continued);

    int getDay() const override { return day_; }

    using DialLockStageLayer::addPickUpLayer;
    void addPickUpLayer(int index) override { addPickUpLayer(index, kPickUpTag); }
    ModalLayer* createPickUpLayer(int index) override;
    eng::Layer* createSceneLayer(_SceneIndexs index, bool flag) override;
    void setSceneTouchEnable(bool enabled) override;
    void tapSceneTopMenuTap(eng::Ref* sender) override;
    void tabletAnswerOK() override { outcomes.push_back("OK"); }
    void tabletAnswerEvent() override { outcomes.push_back("Event"); }
    void tabletAnswerBadEnding() override { outcomes.push_back("BadEnding"); }
    void tabletAnswerNG() override { outcomes.push_back("NG"); }
    void endConversation(int id) override { endedConversations.push_back(id); }

    using DialLockStageLayer::clearItemFlagBit;
    using DialLockStageLayer::setItemFlagBit;
    // As if a scene build were under way.
    void markBuildUnderWay() { creatingSceneLayer_ = true; }

    std::vector<int> taps;                  // hot-spot tags, in order
    std::vector<std::string> outcomes;      // tablet outcomes, in order
    std::vector<int> endedConversations;
    std::vector<bool> touchEnableCalls;

private:
    explicit TestStage(int day) : day_(day) {}
    int day_;
};

class StageTest : public swtest::HeadlessFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // A PNG of `width` x `height` points (two pixels a point) under the
    // asset folder; `relative` may contain folders.
    void writePicture(const std::string& relative, int width, int height);
    // The same under the writable directory.
    void writeWritablePicture(const std::string& relative, int width, int height);
    std::string writablePath() const;

    // A stage of `day` running in its own scene (the frame after it entered).
    TestStage* startStage(int day, bool continued = false);
    // startStage, then play started the way a day does it.
    TestStage* startPlaying(int day);
    TestStage* stage() const { return stage_.get(); }

    // A finger down and up at a window point, or on the centre of a node.
    void tap(eng::Point point);
    void tapNode(const eng::Node* node);
    // Advances the virtual clock by whole frames.
    void play(float seconds);

    // The window's design size (320 wide).
    eng::Size window() const;
    static eng::Rect worldBox(const eng::Node* node);

    LogCapture log_;

private:
    void writePng(const std::string& path, int width, int height);

    swtest::ScratchDirectory temp_{"sw-stage-"};
    eng::RefPtr<TestStage> stage_;
    std::vector<std::string> savedSearchPaths_;
    std::string savedWritablePath_;
};
