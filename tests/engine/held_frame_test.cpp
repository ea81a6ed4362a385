// A window's frame that draws a picture whose pixels are still decoding on
// a worker is held back, the last frame left on screen, instead of the
// main thread making them; it is shown once they are there, and after
// Director::kMostHeldFrames held frames the main thread makes them itself.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "EngineTest.h"
#include "engine/base/WorkerPool.h"
#include "engine/director/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Pictures.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture.h"
#include "engine/storage/FileUtils.h"
#include "support/HeadlessFixture.h"

namespace {

using enginetest::kDataDir;

// The headless platform as a window sees it: every frame goes through the
// director's changed-frame path, on the same device (which tells texture changes).
class WindowLike : public eng::Platform {
public:
    // Keeps only a reference: the wrapped platform must outlive this object. Device, text, audio
    // and clock are passed through, so what is drawn lands in the headless device and can be read
    // back.
    explicit WindowLike(eng::Platform& inner) : inner_(inner) {}
    eng::RenderDevice& renderDevice() override { return inner_.renderDevice(); }
    eng::TextRenderer& textRenderer() override { return inner_.textRenderer(); }
    eng::AudioEngine& audio() override { return inner_.audio(); }
    // This and isHeadless() below are what make the director treat the platform as a window.
    bool drawsEveryFrame() const override { return true; }
    void pollEvents(eng::InputSink&) override {}
    double now() const override { return inner_.now(); }
    void waitForFrame(double) override {}
    bool isHeadless() const override { return false; }

private:
    eng::Platform& inner_;
};

// Runs each test behind the window-like platform, with a plain layer already shown. Tests stop the
// workers with setHeld(true) to keep a picture undecoded for as long as they need, then let them
// go.
class HeldFrameTest : public swtest::HeadlessFixture {
protected:
    void SetUp() override
    {
        HeadlessFixture::SetUp();
        eng::FileUtils::instance().setSearchPaths({kDataDir + "/pictures"});
        window_ = std::make_unique<WindowLike>(platform());
        eng::Director::instance().setPlatform(window_.get());
        scene_ = eng::Scene::create();
        scene_->addChild(eng::LayerColor::create({10, 20, 30, 255}, 100, 100));
        eng::Director::instance().runWithScene(scene_);
        // Puts a first picture on screen, so there is one to leave there when a later frame is
        // held.
        frame();
    }
    void TearDown() override
    {
        // The pool is shared by the whole process, so it is let go here even when a test stops
        // early at a failed ASSERT.
        eng::WorkerPool::instance().setHeld(false);
        // The director goes back to the fixture's own platform before the base class takes it
        // down, so it no longer uses the wrapper.
        eng::Director::instance().setPlatform(&platform());
        HeadlessFixture::TearDown();
    }
    // One frame; whether it was shown.
    bool frame()
    {
        eng::Director& director = eng::Director::instance();
        // The count rises only when a frame is shown, so an unchanged count after the main loop
        // means the frame was held or had nothing new.
        const uint64_t before = director.getShownFrameCount();
        director.mainLoop(1 / 60.0f);
        return director.getShownFrameCount() > before;
    }
    // A sprite of a picture no worker has decoded yet.
    eng::Sprite* undecodedSprite()
    {
        // Held before the sprite is created, so that a decode started by its creation cannot
        // finish first. The workers are still held on return; the caller or TearDown lets them go.
        eng::WorkerPool::instance().setHeld(true);
        eng::Sprite* sprite = eng::Sprite::create("button.png");
        EXPECT_NE(sprite, nullptr);
        if (sprite) {
            EXPECT_FALSE(sprite->getTexture()->isResident());
        }
        return sprite;
    }

    std::unique_ptr<WindowLike> window_;
    eng::Scene* scene_ = nullptr;
};

TEST_F(HeldFrameTest, AFrameWaitingForAPictureIsHeldUntilAWorkerHasIt)
{
    eng::Sprite* sprite = undecodedSprite();
    ASSERT_NE(sprite, nullptr);
    scene_->addChild(sprite);
    // A copy, so it keeps the counts of this moment while the cache goes on counting.
    const eng::PictureWaits before = eng::TextureCache::instance().pictureWaits();
    EXPECT_FALSE(frame());
    EXPECT_FALSE(frame());
    EXPECT_FALSE(sprite->getTexture()->isResident()) << "made on the main thread";
    eng::WorkerPool::instance().setHeld(false);
    bool shown = false;
    // The worker runs in real time, so the test asks again every 5 ms, up to 200 times, which is
    // about a second, and stops at the first frame shown.
    for (int i = 0; i < 200 && !shown; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        shown = frame();
    }
    EXPECT_TRUE(shown);
    EXPECT_TRUE(sprite->getTexture()->isResident());
    const eng::PictureWaits& after = eng::TextureCache::instance().pictureWaits();
    // An unchanged RunHere count shows that the picture came from a worker, which being resident
    // alone would not prove.
    EXPECT_EQ(after.count[eng::PictureWaits::RunHere], before.count[eng::PictureWaits::RunHere])
        << "the decode ran on the main thread";
}

TEST_F(HeldFrameTest, AfterTheLongestHoldTheMainThreadMakesThePicture)
{
    eng::Sprite* sprite = undecodedSprite();
    ASSERT_NE(sprite, nullptr);
    scene_->addChild(sprite);
    // The workers stay held throughout, so the pixels cannot come from them: each frame up to the
    // limit is held, and the next one has to be shown with the picture made on the main thread.
    for (int i = 0; i < eng::Director::kMostHeldFrames; ++i) ASSERT_FALSE(frame()) << "frame " << i;
    EXPECT_TRUE(frame());
    EXPECT_TRUE(sprite->getTexture()->isResident());
}

TEST_F(HeldFrameTest, APictureBeyondTheBudgetStreamsInFromAWorkerAndDrawsAsMadeHere)
{
    eng::TextureCache& textures = eng::TextureCache::instance();
    // The cache is shared, so its budget is kept here and put back once the last picture has been
    // drawn.
    const std::size_t budget = textures.budgetBytes();
    textures.setBudgetBytes(0);  // no decoding ahead: the first draw asks for the pixels
    eng::Sprite* sprite = eng::Sprite::create("button.png");
    ASSERT_NE(sprite, nullptr);
    sprite->setPosition(100, 100);
    scene_->addChild(sprite);
    // Holding the workers after the creation is early enough here, because with a budget of 0 the
    // decode is first asked for by the frame below.
    eng::WorkerPool::instance().setHeld(true);
    bool shown = frame();
    EXPECT_FALSE(shown) << "held while the worker decodes";
    EXPECT_FALSE(sprite->getTexture()->isResident());
    eng::WorkerPool::instance().setHeld(false);
    for (int i = 0; i < 200 && !shown; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        shown = frame();
    }
    ASSERT_TRUE(shown);
    eng::Image streamed;
    // Read before the scene is changed, while the device still has the streamed picture in its
    // frame.
    ASSERT_TRUE(platform().renderDevice().readFrame(streamed));
    // The same scene headless, its picture made on the main thread.
    eng::Director::instance().setPlatform(&platform());
    sprite->getTexture();
    textures.removeAllTextures();
    scene_->removeChild(sprite, true);
    eng::Sprite* again = eng::Sprite::create("button.png");
    ASSERT_NE(again, nullptr);
    // The same place as the first sprite, since the two frames are compared pixel by pixel as a
    // whole.
    again->setPosition(100, 100);
    scene_->addChild(again);
    const eng::Image made = renderFrame();
    textures.setBudgetBytes(budget);
    EXPECT_TRUE(streamed.pixels == made.pixels) << "the streamed picture draws other pixels";
}

TEST_F(HeldFrameTest, APictureLeftWhileStreamingLeavesNothingBehind)
{
    eng::TextureCache& textures = eng::TextureCache::instance();
    const std::size_t budget = textures.budgetBytes();
    textures.setBudgetBytes(0);
    eng::Sprite* sprite = eng::Sprite::create("button.png");
    ASSERT_NE(sprite, nullptr);
    scene_->addChild(sprite);
    eng::WorkerPool::instance().setHeld(true);
    // This frame asks for the pixels; with the workers held, the request is still open when the
    // sprite leaves the scene.
    frame();
    EXPECT_FALSE(sprite->getTexture()->isResident());
    scene_->removeChild(sprite, true);
    eng::WorkerPool::instance().setHeld(false);
    // Gives the late decode frames in which to arrive, now that no node shows its picture.
    for (int i = 0; i < 5; ++i) frame();
    eng::Pictures::purge();  // the file's frame holds the texture
    textures.removeUnusedTextures();
    textures.setBudgetBytes(budget);
    // Zero only if neither the removed sprite nor the decode still keeps the texture in the cache.
    EXPECT_EQ(textures.count(), 0u);
}

TEST_F(HeldFrameTest, HeadlessFramesNeverWaitForWorkers)
{
    // Takes the window-like wrapper away, so the director sees a headless platform again.
    eng::Director::instance().setPlatform(&platform());
    eng::Sprite* sprite = undecodedSprite();
    ASSERT_NE(sprite, nullptr);
    scene_->addChild(sprite);
    // The workers are still held from undecodedSprite(), so a resident texture after this one
    // frame can only have been made on the main thread.
    renderFrame();
    EXPECT_TRUE(sprite->getTexture()->isResident()) << "a headless frame draws what it shows, at once";
}

}  // namespace
