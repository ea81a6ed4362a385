// On the desktop, what a tap on a service of the app's Java part would have
// opened on the phone (the share sheet, the rankings, the maker's other
// games, the exit advertisement) shows as a small notice, marked as the
// desktop's stand-in, at the bottom of the window for a few seconds.
#pragma once

#include <string>

#include "common/PassingNotice.h"

namespace DesktopNotice {

// The notice node's tag on the running scene, above everything the game adds.
constexpr int kTag = 9901;
constexpr float kSeconds = PassingNotice::kSeconds;

// Shows "what" (one line saying what the phone would do) over the running
// scene, in place of an earlier notice; nothing while no scene runs.
void show(const std::string& what);

}  // namespace DesktopNotice
