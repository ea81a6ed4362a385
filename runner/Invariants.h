// Checks that must hold after every event the monkey sends. The runner
// knows no game, so the game side registers its own (at most one close-up,
// the shared game-scene pointer null while no game scene runs, the saved
// stage in progress readable, ...) when it starts; the script driver runs
// them all after each monkey event and fails the `monkey` command on the
// first that does not hold, naming it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace eng {
class Node;
}

namespace sw::runner {

// Empty when the invariant holds, otherwise what is wrong.
using InvariantCheck = std::function<std::string()>;

// Adds a check under a short name; a second check under the same name
// replaces the first.
void registerInvariant(const std::string& name, InvariantCheck check);
void clearInvariants();
std::size_t invariantCount();

// Runs every check in the order registered. False on the first that fails,
// with `failure` as "NAME: what is wrong".
bool checkInvariants(std::string& failure);

// Checks that need the run's course, for `--explore`: a frame check hears
// every frame with its seconds of game time (and may count them), a touch
// check every touch-down before the game gets it, at its window point.
using FrameCheck = std::function<std::string(double seconds)>;
using TouchCheck = std::function<std::string(eng::Vec2 point)>;
void registerFrameCheck(const std::string& name, FrameCheck check);
void registerTouchCheck(const std::string& name, TouchCheck check);
// The invariants, then the frame checks; false on the first that fails.
bool checkFrame(double seconds, std::string& failure);
bool checkTouch(eng::Vec2 point, std::string& failure);
// Every one that fails, "NAME: what is wrong" each: one that keeps failing
// must not hide the others.
std::vector<std::string> frameFailures(double seconds);
std::vector<std::string> touchFailures(eng::Vec2 point);

// The game names the screen a player sees ("title", "dial panel", ...);
// the monkey counts its events by that name. Empty: no namer.
using ScreenNamer = std::function<std::string()>;
void setScreenNamer(ScreenNamer namer);
// "unnamed" without a namer or for an empty name.
std::string currentScreenName();

// The game may say what a player taps to leave the screen on top for the
// one below (the pause screen's resume button); null where it knows none.
// The monkey taps it when it has stayed too long on a screen it did not
// start on.
using ScreenExit = std::function<const eng::Node*()>;
void setScreenExit(ScreenExit exit);
const eng::Node* currentScreenExit();

}  // namespace sw::runner
