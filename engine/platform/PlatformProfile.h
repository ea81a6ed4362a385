// What differs between the desktop and an Android device, in one table: a
// row per kind of machine, a field per seam. The SDL device platform
// (backends/sdl/SdlDevicePlatform) and the app library's entry act on the
// row they are given; nothing else asks which machine it is.
#pragma once

namespace eng {

// Where the packaged assets are read from.
enum class AssetSource {
    Folder,      // a directory on disk (the launcher's --assets)
    AppPackage,  // inside the app package (the APK's assets/), copied out once below the writable directory
};

// Where the writable directory is.
enum class WritableSource {
    Chosen,           // the launcher's --writable-dir, else the user's data directory
    InternalStorage,  // the app's internal storage (Context.getFilesDir())
};

// How the frame size is found.
enum class ScreenSource {
    ChosenFrame,  // a window of the chosen size in pixels
    Display,      // the whole screen: its size in pixels, and its density
};

struct PlatformProfile {
    const char* name;
    AssetSource assets;
    WritableSource writable;
    ScreenSource screen;
    bool windowTitle;      // a title bar names the game
    bool mouseIsFinger;    // the left mouse button is finger 0; else mouse events (SDL's copies of touches) are dropped and fingers come as touch events
    bool escapeIsBack;     // Escape stands in for the back key
    bool systemLifecycle;  // the system sends background and foreground
};

const PlatformProfile& desktopProfile();
const PlatformProfile& androidProfile();

}  // namespace eng
