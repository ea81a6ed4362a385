/*
 * Runs an SDL window by the rules of a platform row. Polled events go first to the window, then
 * through a filter driven by the row's flags, which either handles them itself or hands them to
 * the desktop input. Creation settles the frame size before the window is opened, because the
 * window and the scaling of finger positions are both built from it. Two free functions deal with
 * files: one picks the writable directory, the other brings a target directory in line with the
 * package's list.
 */
#include "backends/sdl/SdlDevicePlatform.h"

#include <filesystem>
#include <sstream>

#include "engine/base/Log.h"

namespace sw::backends {

namespace {
constexpr const char* kTag = "Platform";
constexpr const char* kAssetList = "assets.list";

// SDL's whole-file read; works on the APK's assets as on plain files.
bool readAll(const std::string& path, std::string& contents)
{
    SDL_RWops* in = SDL_RWFromFile(path.c_str(), "rb");
    if (!in) return false;
    size_t size = 0;
    // The last argument makes SDL close the stream itself, on failure too, so no path here closes
    // it.
    void* data = SDL_LoadFile_RW(in, &size, 1);
    if (!data) return false;
    contents.assign(static_cast<const char*>(data), size);
    SDL_free(data);
    return true;
}

// A directory that cannot be created is not reported on its own: the error code keeps the call
// from throwing, and the open that follows then fails.
bool writeAll(const std::filesystem::path& path, const std::string& contents)
{
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    SDL_RWops* out = SDL_RWFromFile(path.string().c_str(), "wb");
    if (!out) return false;
    const bool written = SDL_RWwrite(out, contents.data(), 1, contents.size()) == contents.size();
    // The close stands first so that it runs even after a short write, and its result counts
    // because buffered bytes may fail only then.
    return SDL_RWclose(out) == 0 && written;
}

// Compares whole path components: "a/../b" is refused while "a..b/c" passes. Absolute names are
// refused because joining one to the target would replace the target altogether.
bool isListedPath(const std::string& line)
{
    const std::filesystem::path path(line);
    if (line.empty() || path.is_absolute()) return false;
    for (const auto& part : path)
        if (part == "..") return false;
    return true;
}
}  // namespace

// The profile is kept by reference, so it has to outlive this object.
SdlDeviceInput::SdlDeviceInput(const eng::PlatformProfile& profile, int frameWidth, int frameHeight)
    : profile_(profile), frameWidth_(static_cast<float>(frameWidth)), frameHeight_(static_cast<float>(frameHeight))
{
}

void SdlDeviceInput::handle(const SDL_Event& event, eng::InputSink& sink)
{
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
        if (profile_.mouseIsFinger) desktop_.handle(event, sink);
        return;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // On the desktop SDL copies touches to the mouse, which is the finger there.
        if (profile_.mouseIsFinger) return;
        const int id = static_cast<int>(event.tfinger.fingerId);
        // SDL reports finger positions as fractions of the window, so x = 0.25 on a frame 1280
        // wide becomes pixel 320.
        const eng::Vec2 pixel{event.tfinger.x * frameWidth_, event.tfinger.y * frameHeight_};
        if (event.type == SDL_FINGERDOWN) sink.touchDown(id, pixel);
        else if (event.type == SDL_FINGERMOTION) sink.touchMove(id, pixel);
        else sink.touchUp(id, pixel);
        return;
    }
    case SDL_KEYDOWN:
        // Only Escape is held back; Android's back key has its own key code and still reaches the
        // desktop input.
        if (event.key.keysym.sym == SDLK_ESCAPE && !profile_.escapeIsBack) return;
        desktop_.handle(event, sink);
        return;
    case SDL_APP_WILLENTERBACKGROUND:
        if (profile_.systemLifecycle) sink.enterBackground();
        return;
    case SDL_APP_DIDENTERFOREGROUND:
        if (profile_.systemLifecycle) sink.enterForeground();
        return;
    case SDL_WINDOWEVENT:
        if (!profile_.systemLifecycle) desktop_.handle(event, sink);
        return;
    case SDL_APP_TERMINATING:
        sink.quit();
        return;
    default:
        // SDL_QUIT comes through here, and the desktop input turns it into a quit.
        desktop_.handle(event, sink);
        return;
    }
}

SdlDevicePlatform::SdlDevicePlatform(const eng::PlatformProfile& profile, std::unique_ptr<SdlWindowPlatform> window,
                                     int width, int height)
    : window_(std::move(window)), frameWidth_(width), frameHeight_(height), input_(profile, width, height)
{
}

DisplayScreen SdlDevicePlatform::displayScreen()
{
    DisplayScreen screen;
    // Subsystem starts are counted, so the matching quit below leaves video running if something
    // else had started it. This lets the display be measured before any window exists.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return screen;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        screen.width = mode.w;
        screen.height = mode.h;
    }
    float dpi = 0;
    if (SDL_GetDisplayDPI(0, &dpi, nullptr, nullptr) == 0) screen.dpi = dpi;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return screen;
}

std::unique_ptr<SdlDevicePlatform> SdlDevicePlatform::create(const eng::PlatformProfile& profile, int frameWidth,
                                                             int frameHeight)
{
    if (profile.screen == eng::ScreenSource::Display) {
        const DisplayScreen screen = displayScreen();
        ENG_LOGI(kTag, "display %dx%d, %.0f dpi", screen.width, screen.height, screen.dpi);
        frameWidth = screen.width;
        frameHeight = screen.height;
    }
    // Stops SDL from making mouse events out of touches; the filter drops mouse events on such a
    // row anyway.
    if (!profile.mouseIsFinger) SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    auto window = SdlWindowPlatform::create(frameWidth, frameHeight, profile.windowTitle ? "Sablewick" : "");
    if (!window) return nullptr;
    // The constructor is private, out of reach of std::make_unique.
    return std::unique_ptr<SdlDevicePlatform>(
        new SdlDevicePlatform(profile, std::move(window), frameWidth, frameHeight));
}

void SdlDevicePlatform::pollEvents(eng::InputSink& sink)
{
    SDL_Event event;
    // Empties the queue on each call, so that no event waits for a later frame.
    while (SDL_PollEvent(&event)) {
        window_->noteWindowEvent(event);
        input_.handle(event, sink);
    }
}

std::string deviceWritableDirectory(const eng::PlatformProfile& profile, const std::string& chosen)
{
    // A chosen directory wins on every row; a row that asks for the chosen one gets it back even
    // when it is empty.
    if (profile.writable == eng::WritableSource::Chosen || !chosen.empty()) return chosen;
#if defined(__ANDROID__)
    // SDL gives this path without a trailing slash, while its per-user directory in the other
    // branch already ends in a separator.
    const char* internal = SDL_AndroidGetInternalStoragePath();
    return internal ? std::string(internal) + "/" : std::string();
#else
    // Off the device the app's internal storage is SDL's per-user directory.
    char* path = SDL_GetPrefPath("Mirelund", "Sablewick");
    if (!path) return {};
    std::string directory(path);
    SDL_free(path);
    return directory;
#endif
}

bool copyPackagedAssets(const std::string& packageRoot, const std::string& target)
{
    std::string list;
    if (!readAll(packageRoot + kAssetList, list)) {
        ENG_LOGE(kTag, "cannot read %s%s: %s", packageRoot.c_str(), kAssetList, SDL_GetError());
        return false;
    }
    std::istringstream lines(list);
    std::string name;
    int copied = 0;
    while (std::getline(lines, name)) {
        if (name.empty()) continue;
        if (!isListedPath(name)) {
            ENG_LOGE(kTag, "%s: not a path inside the package: %s", kAssetList, name.c_str());
            return false;
        }
        std::string contents;
        if (!readAll(packageRoot + name, contents)) {
            ENG_LOGE(kTag, "cannot read %s%s: %s", packageRoot.c_str(), name.c_str(), SDL_GetError());
            return false;
        }
        const std::filesystem::path copy = std::filesystem::path(target) / name;
        std::string existing;
        // A missing copy fails to read and is therefore written. With three files listed and one
        // changed, two are skipped here and the log counts 1.
        if (readAll(copy.string(), existing) && existing == contents) continue;
        if (!writeAll(copy, contents)) {
            ENG_LOGE(kTag, "cannot write %s", copy.string().c_str());
            return false;
        }
        ++copied;
    }
    ENG_LOGI(kTag, "packaged assets: %d file(s) copied to %s", copied, target.c_str());
    return true;
}

}  // namespace sw::backends
