// A line or two of text in a small box at the bottom of the running scene
// for a few seconds. It takes no touch and stops nothing: what it tells
// needs no answer. The desktop's stand-in notices and the browser's notice
// of storage that may be cleared are drawn with it.
#pragma once

#include <string>

namespace PassingNotice {

constexpr float kSeconds = 3.0f;

// Shows `text` on the running scene with `tag`, above everything the game
// adds, in place of an earlier notice of that tag. `marked` draws an amber
// stripe along its top: no part of the game. False while no scene runs.
bool show(const std::string& text, int tag, bool marked);

}  // namespace PassingNotice
