// A window's frame reaches the device only when it differs from the one on
// screen: a quad moved, faded or changed texture, a texture's pixels
// changed, or the platform lost the picture. A device that cannot tell
// texture changes gets every frame.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "EngineTest.h"
#include "engine/actions/Basic.h"
#include "engine/director/Director.h"
#include "engine/platform/Platform.h"
#include "engine/platform/RenderDevice.h"
#include "engine/scene/Layer.h"

namespace {

using enginetest::StageTest;

// Counts the frames it is given; its textures are a version number only.
class CountingDevice : public eng::RenderDevice {
public:
    std::shared_ptr<const eng::ImageDecoder> imageDecoder() const override { return nullptr; }
    // The version moves on although no texture is made, because the number is all that a change of
    // textures shows here.
    eng::TextureId createTexture(const eng::Image&) override { return ++version_, eng::kNoTexture; }
    void destroyTexture(eng::TextureId) override { ++version_; }
    void beginFrame() override { ++frames; }
    void drawTriangles(eng::TextureId, const eng::Vertex*, int, const int*, int) override { ++calls; }
    void endFrame() override {}
    bool readFrame(eng::Image&) override { return false; }
    bool savePng(const eng::Image&, const std::string&) override { return false; }
    // With tracks off the answer is kUntracked whatever version_ holds, which stands for a device
    // that cannot tell.
    uint64_t textureVersion() const override { return tracks ? version_ : kUntracked; }
    int frameWidth() const override { return 640; }
    int frameHeight() const override { return 960; }

    void textureChanged() { ++version_; }
    int frames = 0;
    int calls = 0;
    bool tracks = true;

private:
    uint64_t version_ = 0;
};

// Answers as a window does: it draws every frame and is not headless. Text and sound abort, so a
// scene in these tests must use neither.
class WindowLikePlatform : public eng::Platform {
public:
    eng::RenderDevice& renderDevice() override { return device; }
    eng::TextRenderer& textRenderer() override { std::abort(); }
    eng::AudioEngine& audio() override { std::abort(); }
    bool drawsEveryFrame() const override { return true; }
    // Reading the request clears it, so setting repaint once asks for one redraw and not for one
    // in each later frame.
    bool takeRepaintRequest() override { return std::exchange(repaint, false); }
    void pollEvents(eng::InputSink&) override {}
    double now() const override { return 0; }
    void waitForFrame(double) override {}
    bool isHeadless() const override { return false; }

    CountingDevice device;
    bool repaint = false;
};

// Puts one plain layer in the running scene and counts the frames that reach the device. The
// platform is a member, so it outlives TearDown, which detaches it before the director ends.
class ChangedFrameTest : public StageTest {
protected:
    void SetUp() override
    {
        StageTest::SetUp();
        layer_ = eng::LayerColor::create({200, 40, 40, 255}, 100, 100);
        scene_->addChild(layer_);
        // Set after the scene is already running, so the first frame a test runs is the first one
        // this device is given.
        eng::Director::instance().setPlatform(&platform_);
    }
    void TearDown() override
    {
        eng::Director::instance().setPlatform(nullptr);
        StageTest::TearDown();
    }

    // Frames the device was given over `count` frames.
    int shownOver(int count)
    {
        // A difference, not the total, so each call counts its own frames only.
        const int before = platform_.device.frames;
        runFrames(count, 1 / 60.0f);
        return platform_.device.frames - before;
    }

    WindowLikePlatform platform_;
    eng::LayerColor* layer_ = nullptr;
};

TEST_F(ChangedFrameTest, AStillSceneIsShownOnceThenLeftOnScreen)
{
    EXPECT_EQ(shownOver(1), 1);
    // Two seconds of frames at 1/60 s, none of which differs from the first.
    EXPECT_EQ(shownOver(120), 0);
    // What the frame holds is still counted for the statistics.
    EXPECT_EQ(eng::Director::instance().getLastFrameStats().quads, 1u);
}

TEST_F(ChangedFrameTest, EachChangeIsShownInTheFrameItHappens)
{
    // The cases run in this order on one scene and nothing is reset between them: "shown again"
    // needs the layer that "hidden" has just hidden.
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"moved", [this] { layer_->setPosition(3, 0); }},
        {"faded", [this] { layer_->setOpacity(128); }},
        {"hidden", [this] { layer_->setVisible(false); }},
        {"shown again", [this] { layer_->setVisible(true); }},
        {"a node added", [this] { scene_->addChild(eng::LayerColor::create({0, 0, 0, 100}, 10, 10)); }},
        {"a texture's pixels", [this] { platform_.device.textureChanged(); }},
        {"the picture lost", [this] { platform_.repaint = true; }},
    };
    // Brings the first picture on screen, so that the first case is measured from a still scene.
    shownOver(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        EXPECT_EQ(shownOver(1), 1);
        // The change must be shown once only; a frame shown here would mean that the new picture
        // was not taken as the one on screen.
        EXPECT_EQ(shownOver(10), 0);
    }
}

TEST_F(ChangedFrameTest, AnActionRunningIsShownEveryFrameAndNotAfter)
{
    shownOver(2);
    layer_->runAction(eng::FadeTo::create(0.5f, 0));
    // The fade lasts 0.5 s, which is 30 frames of 1/60 s: it changes the opacity in each of them
    // and is over before the second run.
    EXPECT_EQ(shownOver(30), 30);
    EXPECT_EQ(shownOver(30), 0);
}

TEST_F(ChangedFrameTest, ADeviceThatCannotTellTextureChangesGetsEveryFrame)
{
    platform_.device.tracks = false;
    EXPECT_EQ(shownOver(20), 20);
}

TEST_F(ChangedFrameTest, StoppedTheLastFrameComesBackWhenThePictureIsLost)
{
    shownOver(2);
    // The layer is the only thing drawn, so one frame drawn again adds exactly one call to this
    // count.
    const int calls = platform_.device.calls;
    eng::Director::instance().stopAnimation();
    layer_->setPosition(50, 50);  // not shown: the director is stopped
    EXPECT_EQ(shownOver(10), 0);
    platform_.repaint = true;
    EXPECT_EQ(shownOver(1), 1);
    EXPECT_EQ(platform_.device.calls - calls, 1) << "the frame on screen, drawn again";
    eng::Director::instance().startAnimation();
    // The move made while stopped was kept in the scene, so the first running frame differs from
    // the one on screen.
    EXPECT_EQ(shownOver(1), 1) << "the move, once running again";
}

}  // namespace
