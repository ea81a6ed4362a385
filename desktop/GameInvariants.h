// The game's invariants, checked by the runner's monkey after every event
// (runner/Invariants.h). The game binary sits above the game, so it may
// look into the game's state; the game never includes it.
#pragma once

// Registers: at most one close-up, at most one dialogue window, the shared
// game-scene pointer null exactly while no game scene runs, the saved stage
// in progress readable.
void registerGameInvariants();
