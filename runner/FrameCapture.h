// Screenshots and scene dumps of the current frame. A backend that draws
// only on demand (headless) draws the frame first.
#pragma once

#include <string>
#include <vector>

#include "engine/render/RenderContext.h"

namespace eng {
class Platform;
}

namespace sw::runner {

bool saveScreenshot(eng::Platform& platform, const std::string& path, std::string& error);
// A screenshot under a new name, "sablewick-DATE-TIME.png", in the first of
// `folders` that takes it; its absolute path, or "" with `error` filled.
std::string saveNumberedScreenshot(eng::Platform& platform, const std::vector<std::string>& folders,
                                   std::string& error);
// The statistics of the frame as it would be drawn now.
eng::FrameStats currentFrameStats(eng::Platform& platform);
bool saveSceneDump(eng::Platform& platform, const std::string& path, std::string& error);

}  // namespace sw::runner
