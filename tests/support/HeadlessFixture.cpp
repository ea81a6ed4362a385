/*
 * Builds the platform, puts the host on it and then sets up the director; frames are run by hand
 * on a virtual clock, and a drawn frame is read back as pixels.
 */
#include "support/HeadlessFixture.h"

#include "engine/director/Director.h"

namespace swtest {

void HeadlessFixture::SetUp()
{
    platform_ = sw::backends::HeadlessPlatform::create(640, 960);
    ASSERT_TRUE(platform_) << "no offscreen frame";
    host_ = std::make_unique<eng::Host>(platform_.get(), eng::Size{640, 960});
    eng::Director& director = eng::Director::instance();
    director.setDesignResolutionSize(320, 480, eng::ResolutionPolicy::FixedWidth);
    director.setContentScaleFactor(2);
}

void HeadlessFixture::TearDown()
{
    // The host was given a raw pointer to the platform, so it has to go first.
    host_.reset();
    platform_.reset();
}

void HeadlessFixture::advanceFrames(int frames)
{
    for (int i = 0; i < frames; ++i) {
        platform_->advance(sw::backends::HeadlessPlatform::kFrameSeconds);
        eng::Director::instance().mainLoop(static_cast<float>(sw::backends::HeadlessPlatform::kFrameSeconds));
    }
}

eng::Image HeadlessFixture::renderFrame()
{
    eng::Director::instance().drawFrame(&platform_->renderDevice());
    eng::Image frame;
    EXPECT_TRUE(platform_->renderDevice().readFrame(frame));
    return frame;
}

eng::Color4B HeadlessFixture::pixelAt(const eng::Image& frame, int x, int y)
{
    // Outside the frame the answer is transparent black, not a failure.
    if (x < 0 || y < 0 || x >= frame.width || y >= frame.height) return {0, 0, 0, 0};
    // Rows are packed: in a frame 640 wide, pixel (2, 1) starts at byte (640 + 2) * 4 = 2568.
    const uint8_t* p = frame.pixels.data() + (static_cast<std::size_t>(y) * frame.width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

}  // namespace swtest
