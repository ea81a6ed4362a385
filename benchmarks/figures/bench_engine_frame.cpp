// The engine's own work in a frame: the scene visit and the batch building
// for 10,000 sprites of one sheet (transforms, frame coordinates, quads),
// with no device behind the render context, so no rasteriser runs. Prints
// the thread CPU time of each frame as the "engine frame work" record.
// Usage: bench_engine_frame [--repeats N]
#include <cstdio>

#include "benchmarks/figures/BenchSupport.h"
#include "engine/base/Ref.h"
#include "engine/director/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Texture.h"

int main(int argc, char** argv)
{
    constexpr int kSprites = 10000;
    const swbench::Arguments args(argc, argv, 1);
    const int repeats = args.number("repeats", 101);
    eng::Director& director = eng::Director::instance();
    director.setFrameSize({640, 960});
    director.setContentScaleFactor(2);
    director.setDesignResolutionSize(320, 480, eng::ResolutionPolicy::FixedWidth);

    // Frames of a 1024 x 1024 sheet, some flipped, every sprite moved,
    // turned and scaled a little, as a busy scene would.
    eng::Texture* sheet = eng::Texture::create(1, 1024, 1024, "sheet");
    eng::Scene* scene = eng::Scene::create();
    eng::Layer* layer = eng::Layer::create();
    scene->addChild(layer);
    for (int i = 0; i < kSprites; ++i) {
        const float x = static_cast<float>(i % 16) * 64, y = static_cast<float>(i / 16 % 16) * 64;
        auto* frame = eng::SpriteFrame::create(sheet, eng::Rect(x, y, 60, 60), false, {}, {64, 64}, "frame");
        eng::Sprite* sprite = eng::Sprite::createWithSpriteFrame(frame);
        sprite->setPosition(static_cast<float>(i % 320), static_cast<float>(i % 480));
        sprite->setRotation(static_cast<float>(i % 7));
        sprite->setScale(1 + static_cast<float>(i % 3) / 10);
        sprite->setFlipX(i % 5 == 0);
        layer->addChild(sprite);
    }
    director.runWithScene(scene);
    eng::AutoreleasePool::current().drain();

    swbench::Record record("engine frame work", "ms CPU");
    for (int i = 0; i < 10; ++i) director.drawFrame(nullptr);
    for (int i = 0; i < repeats; ++i) {
        const double start = swbench::threadCpuMs();
        director.drawFrame(nullptr);
        record.ours.push_back(swbench::threadCpuMs() - start);
    }
    const eng::FrameStats& stats = director.getLastFrameStats();
    record.note = std::to_string(stats.quads) + " quads, " + std::to_string(stats.nodesVisited) +
                  " nodes visited, no device";
    swbench::emit(record);
    std::fflush(stdout);
    return 0;
}
