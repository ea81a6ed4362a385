// The rows the base class builds into each scene and close-up (before a
// day stage changes or extends them): the room of Monday, Wednesday and
// Friday (scenes 0 to 3, close-ups 1 to 18), Tuesday's close-ups 19 and 20,
// Wednesday's scenes 6 and 7 and close-ups 21 and 22, Thursday's scenes 8
// and 9 and close-ups 23 to 29. Pictures are named with the day played.
#pragma once

#include <span>

#include "stage/SceneLayout.h"

// How a close-up's back button closes it.
enum class CloseHandler {
    Close,   // tapPickUpClose
    Light,   // tapPickUpClose_Light
    Fusuma,  // tapPickUpClose_Fusuma
    None,    // no back button
};

struct CloseUpLayout {
    int backGroup = 0;  // the background back(group, number)
    int backNumber = 0;
    CloseHandler close = CloseHandler::Close;
    std::span<const LayoutRow> rows;
};

// The rows of scene 0..10 (empty for 4, 5, 10 and other indices).
std::span<const LayoutRow> baseSceneRows(int sceneIndex);
// Close-up 1..29 except 6 (the tablet, built by code); null otherwise.
const CloseUpLayout* baseCloseUpLayout(int index);
