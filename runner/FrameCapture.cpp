/*
 * Saves the current frame as an image, or the running scene with its statistics as a dump. On a
 * platform that does not draw every frame, each path first runs the director's drawFrame, with the
 * device for a picture and without one for bare statistics. Failures are reported through `error`.
 */
#include "runner/FrameCapture.h"

#include <ctime>
#include <filesystem>

#include "engine/director/Director.h"
#include "engine/platform/Platform.h"
#include "engine/platform/RenderDevice.h"
#include "engine/scene/Layer.h"
#include "runner/SceneDump.h"

namespace sw::runner {

namespace {
// Stamps the name with local time to the second. If it is taken, "-2", "-3" and so on are tried
// until a name is free.
std::string freeName(const std::filesystem::path& folder)
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::filesystem::path path = folder / (std::string("sablewick-") + stamp + ".png");
    for (int n = 2; std::filesystem::exists(path); ++n)
        path = folder / (std::string("sablewick-") + stamp + "-" + std::to_string(n) + ".png");
    return std::filesystem::absolute(path).string();
}
}  // namespace

bool saveScreenshot(eng::Platform& platform, const std::string& path, std::string& error)
{
    eng::RenderDevice& device = platform.renderDevice();
    if (!platform.drawsEveryFrame()) eng::Director::instance().drawFrame(&device);
    eng::Image image;
    if (!device.readFrame(image)) {
        error = "no frame to read";
        return false;
    }
    if (!device.savePng(image, path)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

// Each failed folder overwrites `error`, so when all fail it tells of the last one. After a
// failure followed by a success it still holds the earlier text: go by the returned path.
std::string saveNumberedScreenshot(eng::Platform& platform, const std::vector<std::string>& folders, std::string& error)
{
    for (const std::string& folder : folders) {
        const std::string path = freeName(folder);
        if (saveScreenshot(platform, path, error)) return path;
    }
    if (folders.empty()) error = "no folder to save to";
    return "";
}

eng::FrameStats currentFrameStats(eng::Platform& platform)
{
    eng::Director& director = eng::Director::instance();
    // Headless frames are not drawn; count one without a device.
    if (!platform.drawsEveryFrame()) return director.drawFrame(nullptr);
    return director.getLastFrameStats();
}

bool saveSceneDump(eng::Platform& platform, const std::string& path, std::string& error)
{
    const eng::FrameStats stats = currentFrameStats(platform);
    return writeSceneDump(path, eng::Director::instance().getRunningScene(), stats, error);
}

}  // namespace sw::runner
