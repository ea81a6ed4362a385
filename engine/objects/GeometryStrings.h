// The geometry texts of sprite-atlas plists: "{x,y}" for a point, "{w,h}"
// for a size, "{{x,y},{w,h}}" for a rectangle. Spaces around the numbers
// are allowed; anything else, or a number that is not finite, gives
// nullopt.
#pragma once

#include <optional>
#include <string_view>

#include "engine/base/Geometry.h"

namespace eng {

std::optional<Vec2> parseVec2(std::string_view text);
std::optional<Size> parseSize(std::string_view text);
std::optional<Rect> parseRect(std::string_view text);

}  // namespace eng
