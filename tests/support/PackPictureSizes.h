// The placeholder pack's pictures as stand-in frames of their sizes, read
// from the asset manifest, for tests that touch what a view shows: without
// its picture a hot spot has no area and no finger can hit it. Nothing is
// drawn from them (StandInPicture.h).
#pragma once

#include <string>

namespace swtest {

// Every picture row of the manifest (archives, sheets, packaged files) as a
// sprite frame of its size in points. The shared room pictures are also
// given the day's own names (`dayFlags`, e.g. "fri"), which is what the
// stage asks for while the shared folder holds no files. Returns the number
// of pictures; 0 when the manifest cannot be read.
int addPackPictureSizes(const std::string& dayFlags);

}  // namespace swtest
