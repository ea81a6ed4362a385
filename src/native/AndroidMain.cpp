// The app library's entry. SDL's Java glue (SDLActivity) loads the library
// and calls SDL_main on its own thread once the surface exists; SDL_main
// returns when the activity finishes. Every seam is decided by the Android
// row of the platform table (engine/platform/PlatformProfile). This file
// wires the SDL backend to the game on the engine's host, as the desktop
// launcher does, and is therefore built only into libsablewick.so, not into
// the game library.
//
// SDLActivity.getArguments() (none in the app) may pass "--package DIR/",
// where the packaged assets are read from (default: the APK's assets/), and
// "--writable-dir DIR/" (default: the internal storage); the JVM test on
// the desktop passes both.
#include <SDL.h>

#include <memory>
#include <string>

#include "app/GameApplication.h"
#include "backends/sdl/SdlDevicePlatform.h"
#include "engine/base/Log.h"
#include "engine/host/Host.h"
#include "engine/storage/FileUtils.h"

namespace {

constexpr const char* kTag = "AppMain";

struct EntryArguments {
    std::string packageRoot;
    std::string writableDir;
};

bool parseArguments(int argc, char* argv[], EntryArguments& parsed)
{
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        std::string* value = flag == "--package" ? &parsed.packageRoot
                             : flag == "--writable-dir" ? &parsed.writableDir
                                                        : nullptr;
        if (!value || i + 1 == argc) {
            ENG_LOGE(kTag, "unknown or incomplete argument %s", flag.c_str());
            return false;
        }
        *value = argv[++i];
    }
    return true;
}

// Plays the game until the activity finishes; false when it cannot start.
bool runGame(const eng::PlatformProfile& profile)
{
    auto platform = sw::backends::SdlDevicePlatform::create(profile, 0, 0);
    if (!platform) return false;
    eng::Host host(platform.get(),
                   {static_cast<float>(platform->frameWidth()), static_cast<float>(platform->frameHeight())});
    if (host.launch(std::make_unique<GameApplication>()) != eng::Host::Launch::Launched) {
        ENG_LOGE(kTag, "the game did not finish launching");
        return false;
    }
    host.runUntilQuit();
    return true;
}

}  // namespace

extern "C" SDLMAIN_DECLSPEC int SDL_main(int argc, char* argv[])
{
    const eng::PlatformProfile& profile = eng::androidProfile();
    EntryArguments arguments;
    if (!parseArguments(argc, argv, arguments)) return 2;

    const std::string writable = sw::backends::deviceWritableDirectory(profile, arguments.writableDir);
    if (writable.empty()) {
        ENG_LOGE(kTag, "no writable directory: %s", SDL_GetError());
        return 1;
    }
    eng::FileUtils& files = eng::FileUtils::instance();
    files.setWritablePath(writable);
    // The engine reads plain files: the packaged assets are copied out first.
    const std::string assetRoot = files.getWritablePath() + "app/";
    if (!sw::backends::copyPackagedAssets(arguments.packageRoot, assetRoot)) return 1;
    files.setAssetRoot(assetRoot);
    return runGame(profile) ? 0 : 1;
}
