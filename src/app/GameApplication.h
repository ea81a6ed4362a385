// GameApplication: the application object the platform layer creates once
// the surface size is known. Launching configures the director, the design
// resolution and the search paths, preloads the sounds and the shared sprite
// sheets, clears the download leftovers and shows the title. Going to the
// background pauses everything (and opens the pause overlay during play);
// coming back resumes, except that a game in play stays paused until the
// player leaves the overlay.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/platform/Application.h"

class GameApplication : public eng::Application {
public:
    // The launch sound list: music first, then effects, in preload order.
    static constexpr int kMusicCount = 11;
    static constexpr int kEffectCount = 36;
    static const std::array<const char*, kMusicCount + kEffectCount> kLaunchSounds;
    // The sprite sheets shared by every screen, in load order.
    static const std::array<const char*, 5> kLaunchSheets;

    // The 13 search paths of the launch for a writable directory W (with its
    // trailing separator): packaged folders first, then W's resource folders.
    static std::vector<std::string> launchSearchPaths(const std::string& writablePath);

    // The game's folder under the user's data directory, where its save
    // lives unless a writable directory is given.
    static constexpr const char* kDataFolder = "sablewick";
    // Names it to the engine; a game binary does so before anything reads
    // the default writable path (its launcher does, before the game starts).
    static void nameDataFolder();

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

private:
    // A game scene with a stage whose play has started.
    static bool isPlayInProgress();
};
