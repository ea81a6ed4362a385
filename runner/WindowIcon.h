// The game window's icon: a magnifying glass on a night-blue tile, drawn
// here so that the window needs no picture from the pack.
#pragma once

#include "engine/platform/ImageDecoder.h"

namespace sw::runner {

// A square RGBA picture of `size` pixels a side.
eng::Image windowIcon(int size = 64);

}  // namespace sw::runner
