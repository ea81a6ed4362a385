// The scene graph as JSON, for scripts and tests: every node with its tag,
// z, class, position, size, visibility, opacity, picture name and children
// (in draw order), and the statistics of the last drawn frame.
#pragma once

#include <string>

#include "engine/render/RenderContext.h"

namespace eng {
class Node;
}

namespace sw::runner {

std::string sceneToJson(eng::Node* root, const eng::FrameStats& stats);
bool writeSceneDump(const std::string& path, eng::Node* root, const eng::FrameStats& stats, std::string& error);

}  // namespace sw::runner
