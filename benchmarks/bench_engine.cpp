// Frame cost of a scene of 300 sprites from two sprite sheets (the engine
// tests' fixture sheets), on the headless platform. Sprites in sheet order
// batch into one draw call per sheet; shuffled, nearly every sprite starts
// a new batch. Counters per frame: draw_calls, texture_changes, quads and
// frame_cpu_ms (process CPU time of the frame). Also a frame of Friday's
// smoke at its fullest.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "backends/headless/HeadlessPlatform.h"
#include "engine/director/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/storage/FileUtils.h"
#include "engine/ui/ParticleSmoke.h"

namespace {

constexpr int kSprites = 300;
constexpr float kFrameSeconds = 1.0f / 60;

double cpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The director on a 640 x 960 headless platform with both sheets loaded;
// ends the director and drops the platform when it goes.
class Stage {
public:
    Stage()
    {
        platform_ = sw::backends::HeadlessPlatform::create(640, 960);
        if (!platform_) return;
        eng::Director& director = eng::Director::instance();
        director.setPlatform(platform_.get());
        director.setFrameSize({640, 960});
        director.setDesignResolutionSize(320, 480, eng::ResolutionPolicy::FixedWidth);
        director.setContentScaleFactor(2);
        eng::FileUtils::instance().setSearchPaths({std::string(SW_SOURCE_DIR) + "/tests/data/engine/sheets"});
        ready_ = eng::SpriteFrameCache::instance().addSpriteFramesWithFile("sheet_a.plist") &&
                 eng::SpriteFrameCache::instance().addSpriteFramesWithFile("sheet_b.plist");
    }
    ~Stage()
    {
        eng::Director::instance().end();
        eng::Director::instance().setPlatform(nullptr);
    }
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    bool ready() const { return ready_; }
    eng::RenderDevice& device() { return platform_->renderDevice(); }

private:
    std::unique_ptr<sw::backends::HeadlessPlatform> platform_;
    bool ready_ = false;
};

// Frame names of the 300 sprites: half from each sheet, sheet by sheet or
// shuffled with a fixed seed.
std::vector<std::string> spriteFrames(bool shuffled)
{
    const char* const sheetA[] = {"a_red.png", "a_green.png", "a_turned.png", "shared.png"};
    std::vector<std::string> names;
    for (int i = 0; i < kSprites / 2; ++i) names.push_back(sheetA[i % 4]);
    for (int i = 0; i < kSprites / 2; ++i) names.push_back("b_" + std::to_string(i % 4) + ".png");
    if (shuffled) std::shuffle(names.begin(), names.end(), std::mt19937(20240601));
    return names;
}

eng::Scene* buildScene(const std::vector<std::string>& frames)
{
    eng::Scene* scene = eng::Scene::create();
    eng::Layer* layer = eng::Layer::create();
    scene->addChild(layer);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(frames[i]);
        sprite->setPosition(static_cast<float>(16 + (i % 18) * 17), static_cast<float>(16 + (i / 18) * 27));
        layer->addChild(sprite, 0, static_cast<int>(i));
    }
    return scene;
}

void report(benchmark::State& state, const eng::FrameStats& stats, double cpu, bool shuffled)
{
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["texture_changes"] = stats.textureChanges;
    state.counters["quads"] = stats.quads;
    state.counters["frame_cpu_ms"] = benchmark::Counter(cpu * 1e3, benchmark::Counter::kAvgIterations);
    if (stats.quads != kSprites) state.SkipWithError("not every sprite was drawn");
    if (stats.drawCalls != stats.textureChanges) state.SkipWithError("a batch was split without a texture change");
    if (!shuffled && stats.drawCalls != 2) state.SkipWithError("sprites in sheet order should take one draw call per sheet");
}

// Frames of the running scene, one an iteration (actions, schedules,
// draw, pool); the last frame's statistics, the process CPU time in `cpu`.
eng::FrameStats timeFrames(benchmark::State& state, Stage& stage, double& cpu)
{
    eng::Director& director = eng::Director::instance();
    eng::FrameStats stats;
    for (auto _ : state) {
        double start = cpuSeconds();
        director.mainLoop(kFrameSeconds);
        stats = director.drawFrame(&stage.device());
        cpu += cpuSeconds() - start;
    }
    return stats;
}

// One frame of an existing scene: actions, schedules, draw, pool.
void BM_DrawFrame(benchmark::State& state)
{
    const bool shuffled = state.range(0) != 0;
    Stage stage;
    if (!stage.ready()) {
        state.SkipWithError("no headless platform or sheets");
        return;
    }
    eng::Director& director = eng::Director::instance();
    director.runWithScene(buildScene(spriteFrames(shuffled)));
    director.mainLoop(kFrameSeconds);
    double cpu = 0;
    const eng::FrameStats stats = timeFrames(state, stage, cpu);
    report(state, stats, cpu, shuffled);
}
BENCHMARK(BM_DrawFrame)->ArgName("shuffled")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Builds the scene of 300 sprites, lets it replace the running one and draws its first frame.
void BM_BuildAndDrawScene(benchmark::State& state)
{
    const bool shuffled = state.range(0) != 0;
    Stage stage;
    if (!stage.ready()) {
        state.SkipWithError("no headless platform or sheets");
        return;
    }
    eng::Director& director = eng::Director::instance();
    director.runWithScene(eng::Scene::create());
    const std::vector<std::string> frames = spriteFrames(shuffled);
    eng::FrameStats stats;
    double cpu = 0;
    for (auto _ : state) {
        double start = cpuSeconds();
        director.replaceScene(buildScene(frames));
        director.mainLoop(kFrameSeconds);
        stats = director.drawFrame(&stage.device());
        cpu += cpuSeconds() - start;
    }
    report(state, stats, cpu, shuffled);
}
BENCHMARK(BM_BuildAndDrawScene)->ArgName("shuffled")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Friday's smoke: six emitters along the bottom of the screen, as the day
// makes them, drawn once they are full (720 particles at most).
void BM_SmokeFrame(benchmark::State& state)
{
    Stage stage;
    if (!stage.ready()) {
        state.SkipWithError("no headless platform or sheets");
        return;
    }
    eng::Director& director = eng::Director::instance();
    eng::Scene* scene = eng::Scene::create();
    const float heights[] = {0, -150, -300, -300, -150, 0};
    for (int i = 0; i < 6; ++i) {
        eng::ParticleSmoke* smoke = eng::ParticleSmoke::create();
        smoke->setPosition(64.0f * static_cast<float>(i), heights[i]);
        smoke->setSpeed(250);
        smoke->setDuration(eng::ParticleSmoke::kDurationInfinity);
        smoke->setEndColor({1.0f, 1.0f, 1.0f, 1.0f});
        scene->addChild(smoke);
    }
    director.runWithScene(scene);
    for (int i = 0; i < 300; ++i) director.mainLoop(kFrameSeconds);
    double cpu = 0;
    const eng::FrameStats stats = timeFrames(state, stage, cpu);
    state.counters["quads"] = stats.quads;
    state.counters["frame_cpu_ms"] = benchmark::Counter(cpu * 1e3, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SmokeFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
