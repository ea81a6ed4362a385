// Where a sheet's quarter-turned frames go upright: first into the sheet's
// free space (the turned frames' own places count as free, since their
// copies are made from the decoded file), the rest on shelves beside the
// sheet, below or to the right, whichever adds less.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/PictureRecipe.h"

namespace eng {

struct SheetBox {
    int x = 0, y = 0, width = 0, height = 0;
};

struct UprightPlan {
    PictureRecipe recipe;
    // For each turned frame, its copy in recipe.uprights; -1 when it fits nowhere.
    std::vector<int> copyOf;
};

// `kept`: the places of the frames that stay as they are. `turned`: where
// each turned frame lies (x, y) and its upright size.
UprightPlan planUprights(const std::string& texturePath, int sheetWidth, int sheetHeight,
                         const std::vector<SheetBox>& kept, const std::vector<SheetBox>& turned, int largestSide);

}  // namespace eng
