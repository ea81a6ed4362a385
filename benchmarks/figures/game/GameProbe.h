// What the figures ask of the running game: which screen is up, whether
// Monday is in play with a close-up open over the item bar, and a day in
// progress to save.
#pragma once

#include <string>

class GameLayer;

namespace swbench {

// The game's own layers visible in the running scene, outermost first and
// joined by ">" (for example "HelloWorld>GameLayer>Stage1Layer>ItemLayer"),
// so that each overlay combination counts as a screen of its own.
std::string describeScreen();

// Monday's game scene runs (not a transition), its stage shows a close-up
// and the inventory shows its bar.
bool isMondayCloseUpOverItemBar();

// Nodes drawn in the running scene's last frame (quads), for picking the
// busiest moment.
int quadsThisFrame();

// Smoke particles drawn in the running scene now (visible emitters only).
std::size_t smokeParticlesShown();

// The running game layer, once a game scene runs; null before.
GameLayer* runningGameLayer();

}  // namespace swbench
