// The director: the fixed-width design size, scene replacement with and
// without the fade, and ending the game in the middle of a fade.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "engine/director/Director.h"
#include "engine/director/Transition.h"

namespace {

using enginetest::EngineTest;
using enginetest::LifeCycleLayer;
using Log = std::vector<std::string>;

// Drives the director singleton through resizing, scene changes and shutdown, and checks what the
// layers on stage saw. Scenes built by sceneWithLayer write their life-cycle calls into the shared
// log_, which the tests compare as an exact sequence and clear between steps. Replacing a scene
// only shows in the log once runFrames has advanced a frame, whereas runWithScene and end act at
// once. Where the log cannot tell which scene is on screen, the number of nodes visited by
// drawFrame does.
class DirectorTest : public EngineTest {
protected:
    // A scene holding one life-cycle layer named `name` (touch and keys on)
    // and `extraNodes` plain nodes.
    eng::Scene* sceneWithLayer(const std::string& name, int extraNodes = 0)
    {
        eng::Scene* scene = eng::Scene::create();
        LifeCycleLayer* layer = LifeCycleLayer::create(name, &log_);
        layer->setTouchEnabled(true);
        layer->setKeypadEnabled(true);
        scene->addChild(layer);
        // The extra nodes write nothing to the log; they only raise the scene's count of visited
        // nodes.
        for (int i = 0; i < extraNodes; ++i) layer->addChild(eng::Node::create());
        return scene;
    }

    eng::Director& director() { return eng::Director::instance(); }

    Log log_;
};

TEST_F(DirectorTest, FixedWidthFillsTheFrameWidthAndRoundsTheHeightUp)
{
    struct Case {
        float frameWidth, frameHeight;
        float winHeight;
    };
    const Case cases[] = {
        {640, 960, 480}, {640, 1136, 568}, {320, 480, 480}, {750, 1334, 570}, {1080, 1920, 569},
        {768, 1024, 427}, {336, 420, 400}, {1242, 2208, 569}, {480, 800, 534}, {1440, 2560, 569},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.frameWidth) + " x " + std::to_string(c.frameHeight));
        director().setFrameSize({c.frameWidth, c.frameHeight});
        director().setDesignResolutionSize(320, 480, eng::ResolutionPolicy::FixedWidth);
        // The scale is the frame width over 320, and the height is divided by it and rounded up:
        // 750 x 1334 gives 2.34375, then 569.17, so 570 points.
        EXPECT_EQ(director().getWinSize(), eng::Size(320, c.winHeight));
        EXPECT_EQ(director().getVisibleSize(), director().getWinSize());
        EXPECT_FLOAT_EQ(director().getPointsToPixels(), c.frameWidth / 320);
    }
}

TEST_F(DirectorTest, ReplacingWithoutTransitionExitsTheOldSceneBeforeTheNewOneEnters)
{
    director().runWithScene(sceneWithLayer("a"));
    EXPECT_EQ(log_, (Log{"a enter", "a transition finished"}));
    log_.clear();

    eng::Scene* next = sceneWithLayer("b");
    director().replaceScene(next);
    EXPECT_EQ(log_, Log{}) << "takes effect with the next frame";
    runFrames(1, 0.1f);
    EXPECT_EQ(log_, (Log{"a exit starts", "a exit", "b enter", "b transition finished"}));
    EXPECT_EQ(director().getRunningScene(), next);
}

// The 0.8 s fade shows the outgoing scene until 0.4 s, then the incoming
// one, and hands over in the frame in which 0.8 s is reached.
TEST_F(DirectorTest, FadeRunsItsCallBacksInOrderAndEndsInTheFrameItsTimeIsReached)
{
    struct Case {
        float dt;
        int incomingShownFrame, finishFrame;
    };
    // The first frame after the replacement already counts its dt. With 0.3 the fade stands at
    // 0.3, 0.6 and 0.9 s, so the incoming scene shows in frame 2 and takes over in frame 3.
    const Case cases[] = {{1.0f / 60, 24, 48}, {0.1f, 4, 8}, {0.25f, 2, 4}, {0.3f, 2, 3},
                          {0.2f, 2, 4},        {0.5f, 1, 2}, {1.0f, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE("dt " + std::to_string(c.dt));
        director().runWithScene(sceneWithLayer("a"));
        runFrames(1, c.dt);
        log_.clear();
        // Two extra nodes make the incoming scene's count differ from the outgoing one's, so the
        // count alone tells which is drawn.
        eng::Scene* incoming = sceneWithLayer("b", 2);
        director().replaceScene(eng::TransitionFade::create(0.8f, incoming));

        // Nodes drawn: the shown scene and its layer (and the extra nodes of
        // the incoming one), plus the curtain.
        constexpr uint32_t kOutgoingShown = 3, kIncomingShown = 5;
        int incomingShownAt = 0, finishedAt = 0;
        // Runs up to two frames past the expected one, so a late finish is reported by its frame
        // number; a still later one leaves 0.
        for (int frame = 1; frame <= c.finishFrame + 2 && !finishedAt; ++frame) {
            runFrames(1, c.dt);
            // With a dt of 1.0 the fade starts and finishes within frame 1, so there is no state
            // in between to check.
            if (frame == 1 && frame < c.finishFrame) {
                EXPECT_EQ(log_, (Log{"a exit starts", "b enter"}));
                EXPECT_FALSE(director().getTouchDispatcher().isDispatchingEvents());
            }
            // Leaves before drawing, because after the hand-over the curtain is gone and neither
            // count would match.
            if (director().getRunningScene() == incoming) {
                finishedAt = frame;
                break;
            }
            uint32_t nodes = director().drawFrame(nullptr).nodesVisited;
            if (!incomingShownAt && nodes == kIncomingShown) incomingShownAt = frame;
            if (!incomingShownAt) {
                EXPECT_EQ(nodes, kOutgoingShown) << "frame " << frame;
            }
        }
        EXPECT_EQ(finishedAt, c.finishFrame);
        // When both frames are the same, the loop ends before it draws, and incomingShownAt stays
        // 0.
        if (c.incomingShownFrame < c.finishFrame) {
            EXPECT_EQ(incomingShownAt, c.incomingShownFrame);
        }
        EXPECT_EQ(log_, (Log{"a exit starts", "b enter", "a exit", "b transition finished"}));
        EXPECT_TRUE(director().getTouchDispatcher().isDispatchingEvents());
        EXPECT_EQ(director().drawFrame(nullptr).nodesVisited, kIncomingShown - 1) << "no curtain any more";
        director().end();
    }
}

TEST_F(DirectorTest, FadeReplacedBeforeItEndsTakesItsIncomingSceneOffStage)
{
    director().runWithScene(sceneWithLayer("a"));
    director().replaceScene(eng::TransitionFade::create(0.8f, sceneWithLayer("b")));
    // About 0.17 s into the fade: b has entered, but a is still the scene shown.
    runFrames(10, 1.0f / 60);
    log_.clear();

    eng::Scene* third = sceneWithLayer("c");
    director().replaceScene(third);
    runFrames(1, 1.0f / 60);
    // The outgoing scene logs only its exit here, since its exit start came in the fade's first
    // frame, before the log was cleared.
    EXPECT_EQ(log_, (Log{"b exit starts", "b exit", "a exit", "c enter", "c transition finished"}));
    EXPECT_EQ(director().getRunningScene(), third);
    EXPECT_TRUE(director().getTouchDispatcher().isDispatchingEvents());
    EXPECT_EQ(director().getTouchDispatcher().handlerCount(), 1u) << "only c's layer";
    // One second is longer than the whole fade, so one still running would reach its end here.
    runFrames(60, 1.0f / 60);
    EXPECT_EQ(director().getRunningScene(), third) << "the abandoned fade hands over nothing";
}

TEST_F(DirectorTest, EndingDuringAFadeTakesBothScenesOffStageAndLeavesNothing)
{
    director().runWithScene(sceneWithLayer("a"));
    director().replaceScene(eng::TransitionFade::create(0.8f, sceneWithLayer("b")));
    // At 0.5 s the incoming scene is already shown, but the hand-over at 0.8 s is still to come.
    runFrames(30, 1.0f / 60);
    log_.clear();

    director().end();
    EXPECT_EQ(log_, (Log{"b exit starts", "b exit", "a exit"}));
    EXPECT_EQ(director().getRunningScene(), nullptr);
    EXPECT_EQ(director().getTouchDispatcher().handlerCount(), 0u);
    EXPECT_TRUE(director().getTouchDispatcher().isDispatchingEvents());
    director().getKeypadDispatcher().backClicked();  // no layer is left to hear it
    EXPECT_EQ(eng::Ref::liveCount(), liveAtStart_);
}

}  // namespace
