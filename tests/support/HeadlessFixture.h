// A GoogleTest fixture base for tests that need the engine on a platform:
// a fresh 640x960 HeadlessPlatform in the director (design size 320x480,
// fixed width, content scale 2, so a point is two frame pixels) and its
// recording audio engine installed as the engine's audio, by the engine's
// host. TearDown ends the director (scene gone, caches purged) and
// uninstalls both.
//
//   class MyTest : public swtest::HeadlessFixture {};
//   TEST_F(MyTest, Draws) { ...; eng::Image frame = renderFrame(); ... }
//
// Derived fixtures that override SetUp/TearDown call these first/last.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "backends/headless/HeadlessPlatform.h"
#include "engine/base/Geometry.h"
#include "engine/host/Host.h"
#include "engine/platform/RenderDevice.h"

namespace swtest {

class HeadlessFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    sw::backends::HeadlessPlatform& platform() { return *platform_; }
    sw::backends::RecordingAudioEngine& audio() { return platform_->recordingAudio(); }

    // Runs `frames` director frames of 1/60 s, moving the virtual clock along.
    void advanceFrames(int frames);
    // Draws the running scene into the frame and reads it back.
    eng::Image renderFrame();
    // The RGBA colour of one frame pixel (origin top left).
    static eng::Color4B pixelAt(const eng::Image& frame, int x, int y);

private:
    std::unique_ptr<sw::backends::HeadlessPlatform> platform_;
    std::unique_ptr<eng::Host> host_;
};

}  // namespace swtest
