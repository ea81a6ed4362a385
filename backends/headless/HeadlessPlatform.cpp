/*
 * Sets up and tears down an offscreen frame: create hands out only a fully opened platform, open
 * stacks a device on a software renderer on a surface, and the destructor undoes that stack from
 * the top.
 */
#include "backends/headless/HeadlessPlatform.h"

#include "engine/base/Log.h"

namespace sw::backends {

std::unique_ptr<HeadlessPlatform> HeadlessPlatform::create(int frameWidth, int frameHeight)
{
    std::unique_ptr<HeadlessPlatform> platform(new HeadlessPlatform());
    if (!platform->open(frameWidth, frameHeight)) return nullptr;
    return platform;
}

bool HeadlessPlatform::open(int frameWidth, int frameHeight)
{
    if (frameWidth <= 0 || frameHeight <= 0) {
        ENG_LOGE("Platform", "bad frame size %dx%d", frameWidth, frameHeight);
        return false;
    }
    // RGBA bytes, the layout readFrame hands out.
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, frameWidth, frameHeight, 32, SDL_PIXELFORMAT_ABGR8888);
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
    // One check covers both failures, as renderer_ stays null without a surface; the destructor
    // then frees whichever part was made.
    if (!renderer_) {
        ENG_LOGE("Platform", "cannot make the offscreen frame: %s", SDL_GetError());
        return false;
    }
    device_ = std::make_unique<SdlRenderDevice>(renderer_, frameWidth, frameHeight);
    return true;
}

HeadlessPlatform::~HeadlessPlatform()
{
    device_.reset();  // its textures go before their renderer
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

}  // namespace sw::backends
