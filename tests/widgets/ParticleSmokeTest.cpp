/*
 * Checks a smoke particle system by stepping it in fixed frames of a sixtieth of a second, so
 * particle counts, heights and alphas can be worked out by hand. Most tests call update directly
 * on a smoke without a scene; the one about removal goes through the director's main loop, because
 * the smoke has to leave its parent. Drawing is checked first as recorded quads and finally as
 * pixels of a rendered frame.
 */
#include <gtest/gtest.h>

#include <vector>

#include "QuadRecorder.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/render/RenderContext.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Texture.h"
#include "engine/ui/ParticleSmoke.h"
#include "support/HeadlessFixture.h"

namespace {

using widgets_test::QuadRecorder;
using widgets_test::RecordedQuad;

constexpr float kFrame = 1.0f / 60;

class ParticleSmokeTest : public ::testing::Test {
protected:
    // The director is a single shared instance, so scale, pause state and animation are set before
    // each test instead of being inherited from the one before.
    void SetUp() override
    {
        eng::Director& director = eng::Director::instance();
        director.setContentScaleFactor(1);
        director.resume();
        director.startAnimation();
    }
    void TearDown() override { eng::Director::instance().end(); }

    static void run(eng::ParticleSmoke& smoke, int frames)
    {
        for (int i = 0; i < frames; ++i) smoke.update(kFrame);
    }

    // A smoke whose particles all live `life` seconds and rise at 30 points a second.
    static eng::ParticleSmoke* steadySmoke(float life)
    {
        // With the variances at zero the particles behave alike and alpha falls in a straight line
        // from 1 to 0. Rate, total and duration stay as create() leaves them, and the drawing test
        // relies on that giving 30 particles in the first second.
        eng::ParticleSmoke* smoke = eng::ParticleSmoke::create();
        smoke->setLife(life);
        smoke->setLifeVar(0);
        smoke->setSpeed(30);
        smoke->setSpeedVar(0);
        smoke->setAngleVar(0);
        smoke->setPosVar({0, 0});
        smoke->setStartColor({1, 1, 1, 1});
        smoke->setStartColorVar({0, 0, 0, 0});
        smoke->setEndColor({1, 1, 1, 0});
        return smoke;
    }
};

TEST_F(ParticleSmokeTest, SameSeedSameParticlesOtherSeedOthers)
{
    auto particlesAfterTwoSeconds = [](uint32_t seed) {
        eng::RefPtr<eng::ParticleSmoke> smoke(eng::ParticleSmoke::create());
        smoke->setSeed(seed);
        run(*smoke, 120);
        std::vector<float> state;
        // Flattening the particles into one vector lets a single comparison cover their number,
        // order and exact values.
        for (const auto& p : smoke->getParticles()) {
            state.insert(state.end(), {p.position.x, p.position.y, p.size, p.color.r, p.color.a, p.timeToLive});
        }
        return state;
    };
    std::vector<float> first = particlesAfterTwoSeconds(42);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(particlesAfterTwoSeconds(42), first);
    // Guards against a seed that is ignored, which would pass the check above.
    EXPECT_NE(particlesAfterTwoSeconds(43), first);
}

TEST_F(ParticleSmokeTest, EmitsAtItsRateUpToItsTotal)
{
    struct Case {
        float rate;
        unsigned total;
        int frames;
        std::size_t expected;
    };
    // Rate times time, capped by the total: 30 a second for 60 frames gives 30, a total of 10 cuts
    // that to 10, and 60 a second for 30 frames gives 30 again. A life of 100 seconds means none
    // die, so the count equals what was emitted.
    const Case cases[] = {{30, 120, 60, 30}, {30, 10, 60, 10}, {60, 120, 30, 30}, {0, 120, 60, 0}};
    for (const Case& c : cases) {
        eng::RefPtr<eng::ParticleSmoke> smoke(steadySmoke(100));
        smoke->setEmissionRate(c.rate);
        smoke->setTotalParticles(c.total);
        run(*smoke, c.frames);
        EXPECT_EQ(smoke->getParticleCount(), c.expected) << "rate " << c.rate << " total " << c.total;
    }
}

TEST_F(ParticleSmokeTest, ParticlesRiseAndFadeOverTheirLife)
{
    eng::RefPtr<eng::ParticleSmoke> smoke(steadySmoke(2));
    smoke->setPosition(50, 10);
    // At 60 a second one frame emits exactly one particle, and stopping right after leaves it
    // alone to be followed.
    smoke->setEmissionRate(60);
    smoke->update(kFrame);
    ASSERT_EQ(smoke->getParticleCount(), 1u);
    smoke->stopSystem();
    run(*smoke, 60);
    ASSERT_EQ(smoke->getParticleCount(), 1u);
    const eng::ParticleSmoke::Particle& p = smoke->getParticles()[0];
    EXPECT_NEAR(p.position.x, 50, 1e-3f);
    EXPECT_NEAR(p.position.y, 10 + 30, 1e-2f);
    EXPECT_NEAR(p.color.a, 0.5f, 1e-3f);
    // One second of two is left, so the frame of birth does not age the particle; if it did, 61
    // frames would leave about 0.983.
    EXPECT_NEAR(p.timeToLive, 1, 1e-3f);
    // One frame more than the 60 that remain, so float rounding cannot leave the particle barely
    // alive.
    run(*smoke, 61);
    EXPECT_EQ(smoke->getParticleCount(), 0u) << "gone at the end of its life";
}

TEST_F(ParticleSmokeTest, DurationStopsEmissionAndFinishedSystemRemovesItself)
{
    eng::Scene* scene = eng::Scene::create();
    eng::ParticleSmoke* smoke = steadySmoke(1);
    smoke->setEmissionRate(30);
    smoke->setDuration(0.5f);
    smoke->setAutoRemoveOnFinish(true);
    scene->addChild(smoke, 0, 40000);
    eng::Director::instance().runWithScene(scene);

    // 30 frames are the half second of the duration, and 30 particles a second make 15 in that
    // time.
    for (int i = 0; i < 30; ++i) eng::Director::instance().mainLoop(kFrame);
    EXPECT_FALSE(smoke->isActive());
    EXPECT_EQ(smoke->getParticleCount(), 15u);
    // The last particles are born close to frame 30 and live 60 frames. At frame 89 some are still
    // alive; by frame 91 all are gone and the smoke with them.
    for (int i = 0; i < 59; ++i) eng::Director::instance().mainLoop(kFrame);
    EXPECT_EQ(scene->getChildByTag(40000), smoke) << "waits for its last particles";
    for (int i = 0; i < 2; ++i) eng::Director::instance().mainLoop(kFrame);
    // The smoke may no longer exist here, so the scene is asked by tag and the pointer is not
    // followed.
    EXPECT_EQ(scene->getChildByTag(40000), nullptr);
}

TEST_F(ParticleSmokeTest, ShorterDurationThanTimeRunStopsAtTheNextFrame)
{
    eng::RefPtr<eng::ParticleSmoke> smoke(eng::ParticleSmoke::create());
    // 90 frames are 1.5 seconds, already past the duration set next. Setting it stops nothing by
    // itself; the following update does.
    run(*smoke, 90);
    ASSERT_TRUE(smoke->isActive());
    smoke->setDuration(0.5f);
    smoke->update(kFrame);
    EXPECT_FALSE(smoke->isActive());
    std::size_t left = smoke->getParticleCount();
    run(*smoke, 30);
    EXPECT_EQ(smoke->getParticleCount(), left) << "no new particles, none old enough to die";

    smoke->resetSystem();
    EXPECT_TRUE(smoke->isActive());
    EXPECT_EQ(smoke->getParticleCount(), 0u);
}

TEST_F(ParticleSmokeTest, DrawsOneQuadPerParticleInOneCallFadedByItsOpacity)
{
    eng::RefPtr<eng::ParticleSmoke> smoke(steadySmoke(10));
    run(*smoke, 60);
    ASSERT_EQ(smoke->getParticleCount(), 30u);

    // No platform, no picture: nothing to draw with.
    eng::RenderContext counting(nullptr, 1, 960);
    smoke->visit(counting, eng::AffineTransform());
    EXPECT_EQ(counting.stats().quads, 0u);

    smoke->setPicture(eng::SpriteFrame::create(eng::Texture::create(9, 16, 16, "puff"), "puff.png"));
    smoke->setOpacity(128);
    QuadRecorder recorder;
    std::vector<RecordedQuad> quads = recorder.draw(*smoke);
    EXPECT_EQ(quads.size(), 30u);
    EXPECT_EQ(recorder.drawCalls(), 1);
    // Opacity scales the particle's own alpha. The oldest has lived about one of its ten seconds,
    // so it draws at roughly 0.9 * 128 = 115, and the newest comes close to 128.
    for (const RecordedQuad& q : quads) {
        EXPECT_EQ(q.texture, 9u);
        EXPECT_LE(q.quad.color.a, 128);
        EXPECT_GT(q.quad.color.a, 100);  // particle alpha above 0.8 after one of ten seconds
    }
}

class ParticleSmokeOnPlatformTest : public swtest::HeadlessFixture {};

TEST_F(ParticleSmokeOnPlatformTest, MakesItsOwnSoftDotAndShowsOnScreen)
{
    eng::Scene* scene = eng::Scene::create();
    eng::LayerColor* black = eng::LayerColor::create({0, 0, 0, 255});
    scene->addChild(black);
    eng::ParticleSmoke* smoke = eng::ParticleSmoke::create();
    smoke->setPosition(160, 240);
    // Without spread or speed the particles stay piled on one point, which makes the pixel there
    // bright enough to test.
    smoke->setPosVar({0, 0});
    smoke->setSpeed(0);
    smoke->setSpeedVar(0);
    scene->addChild(smoke);
    eng::Director::instance().runWithScene(scene);
    advanceFrames(30);
    ASSERT_GT(smoke->getParticleCount(), 0u);

    eng::Image frame = renderFrame();
    const eng::FrameStats& stats = eng::Director::instance().getLastFrameStats();
    // The extra quad is the black layer. No picture was set, so the particle quads prove that the
    // smoke made its own.
    EXPECT_EQ(stats.quads, 1 + smoke->getParticleCount());
    EXPECT_EQ(stats.drawCalls, 2u) << "the background and every particle in one call";
    // The point is two frame pixels; the window's y runs down.
    eng::Color4B centre = pixelAt(frame, 320, 960 - 480);
    // The smoke's point (160, 240) is pixel (320, 480) counted from the bottom, hence the
    // subtraction from the frame height of 960.
    EXPECT_GT(centre.r, 60) << "grey smoke over black";
    eng::Color4B corner = pixelAt(frame, 5, 5);
    EXPECT_EQ(corner.r, 0);
}

}  // namespace
