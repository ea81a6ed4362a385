// Screenshots as 8-bit RGBA PNG files, written a row at a time.
#pragma once

#include <string>

#include "engine/platform/ImageDecoder.h"

namespace sw::backends {

// Writes `image` (RGBA bytes in memory order) to `path`: each row is
// filtered (the filter that leaves the smallest differences), deflated and
// written as it goes, so that beside the picture only two rows and zlib's
// window are held. Nothing is left at `path` unless the whole file is.
bool writePng(const eng::Image& image, const std::string& path);

}  // namespace sw::backends
