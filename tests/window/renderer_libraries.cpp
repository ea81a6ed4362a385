// Opens the window platform on the renderer named in argv[1], shows one
// frame, and prints the GL libraries mapped into the process, one a line
// (none: nothing): run by WindowRenderer in a process of its own, so that
// no earlier window has loaded them.
#include <SDL.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <string>

#include "backends/sdl/SdlWindowPlatform.h"
#include "engine/platform/RenderDevice.h"

int main(int argc, char** argv)
{
    if (argc != 2) return 2;
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, argv[1]);
    auto window = sw::backends::SdlWindowPlatform::create(320, 480, "renderer libraries");
    if (!window) return 3;
    std::printf("renderer %s\n", window->rendererName().c_str());
    window->renderDevice().beginFrame();
    window->renderDevice().endFrame();
    std::ifstream maps("/proc/self/maps");
    std::set<std::string> found;
    for (std::string line; std::getline(maps, line);) {
        const std::size_t slash = line.rfind('/');
        if (slash == std::string::npos) continue;
        const std::string name = line.substr(slash + 1);
        if (name.rfind("libGL", 0) == 0 || name.rfind("libEGL", 0) == 0 || name.find("_dri.so") != std::string::npos)
            found.insert(name);
    }
    for (const std::string& name : found) std::printf("%s\n", name.c_str());
    return 0;
}
