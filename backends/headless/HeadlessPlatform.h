// The platform without a window or an audio device: SDL's software
// renderer draws into an offscreen surface of the frame size (no SDL_Init,
// no display needed), text goes through the same SDL2_ttf renderer as in a
// window, audio is recorded instead of played, and time is a virtual clock
// that only the runner moves. Frames are drawn on demand, not every frame.
#pragma once

#include <SDL.h>

#include <memory>

#include "backends/headless/RecordingAudioEngine.h"
#include "backends/sdl/SdlRenderDevice.h"
#include "backends/sdl/SdlTextRenderer.h"
#include "engine/platform/Platform.h"

namespace sw::backends {

class HeadlessPlatform : public eng::Platform {
public:
    static constexpr double kFrameSeconds = 1.0 / 60;

    // Null, logged, when the offscreen frame cannot be made.
    static std::unique_ptr<HeadlessPlatform> create(int frameWidth = 640, int frameHeight = 960);
    ~HeadlessPlatform() override;
    HeadlessPlatform(const HeadlessPlatform&) = delete;
    HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;

    eng::RenderDevice& renderDevice() override { return *device_; }
    eng::TextRenderer& textRenderer() override { return text_; }
    eng::AudioEngine& audio() override { return audio_; }
    RecordingAudioEngine& recordingAudio() { return audio_; }
    bool drawsEveryFrame() const override { return false; }
    void pollEvents(eng::InputSink&) override {}
    double now() const override { return clock_; }
    void waitForFrame(double) override {}
    bool isHeadless() const override { return true; }

    // Moves the virtual clock on (the runner: kFrameSeconds a frame).
    void advance(double seconds)
    {
        if (seconds > 0) clock_ += seconds;
    }

private:
    HeadlessPlatform() = default;
    bool open(int frameWidth, int frameHeight);

    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlRenderDevice> device_;
    SdlTextRenderer text_;
    RecordingAudioEngine audio_;
    double clock_ = 0;
};

}  // namespace sw::backends
